// "Did you mean": the known words nearest to a typed one by edit distance
// (swaps of neighbours counting one edit), or those it is the start of.
#include "cli/suggestion.h"

#include <algorithm>

namespace {

std::string Bare(const std::string& word) {
  const size_t start = word.find_first_not_of('-');
  return start == std::string::npos ? "" : word.substr(start);
}

}  // namespace

size_t EditDistance(const std::string& a, const std::string& b) {
  // Three rows of the table: the row before the previous one holds what a
  // swap of two neighbours costs.
  std::vector<size_t> before(b.size() + 1), previous(b.size() + 1), row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) previous[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t change = previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
      row[j] = std::min({previous[j] + 1, row[j - 1] + 1, change});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        row[j] = std::min(row[j], before[j - 2] + 1);
    }
    before.swap(previous);
    previous.swap(row);
  }
  return previous[b.size()];
}

std::string DidYouMean(const std::string& typed, const std::vector<std::string>& known) {
  const std::string word = Bare(typed);
  if (word.empty()) return "";
  std::vector<std::string> nearest;
  if (word.size() >= 2)
    for (const std::string& k : known)
      if (Bare(k).rfind(word, 0) == 0 && std::find(nearest.begin(), nearest.end(), k) == nearest.end())
        nearest.push_back(k);
  if (nearest.empty()) {
    size_t best = word.size() > 3 ? 2 : 1;
    for (const std::string& k : known) {
      const size_t d = EditDistance(word, Bare(k));
      if (d > best) continue;
      if (d < best) nearest.clear();
      best = d;
      if (std::find(nearest.begin(), nearest.end(), k) == nearest.end()) nearest.push_back(k);
    }
  }
  if (nearest.empty() || nearest.size() > 3) return "";
  std::string text = "; did you mean ";
  for (size_t i = 0; i < nearest.size(); ++i)
    text += std::string(i == 0 ? "" : i + 1 == nearest.size() ? " or " : ", ") + "\"" + nearest[i] + "\"";
  return text + "?";
}
