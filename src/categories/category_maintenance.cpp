// Category maintenance: adding, editing and removing the year's categories.
#include "categories/category_maintenance.h"

void AddCategory(Program& /*p*/) {}  // filled in by the category maintenance screens

void EditCategory(Program& /*p*/) {}  // filled in by the category maintenance screens

void RemoveCategory(Program& /*p*/) {}  // filled in by the category maintenance screens
