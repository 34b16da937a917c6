// The selection cursor: moves a pointer over a run of rows and turns the key
// pressed into an ActionCode. Enter gives the pointer's row (below 100);
// every other recognised key gives a fixed code of 100 or more.
#pragma once

#include "base/program.h"

using ActionCode = int;

constexpr ActionCode kActionPageDown = 100;
constexpr ActionCode kActionPageUp = 200;
constexpr ActionCode kActionRight = 300;
constexpr ActionCode kActionIns = 302;
constexpr ActionCode kActionDel = 303;
constexpr ActionCode kActionEnd = 500;
constexpr ActionCode kActionF1 = 601;
constexpr ActionCode kActionF2 = 602;
constexpr ActionCode kActionF3 = 603;
constexpr ActionCode kActionF4 = 604;
constexpr ActionCode kActionF5 = 605;
constexpr ActionCode kActionF6 = 606;
constexpr ActionCode kActionF7 = 607;
constexpr ActionCode kActionF8 = 608;
constexpr ActionCode kActionF9 = 609;
constexpr ActionCode kActionF10 = 610;
constexpr ActionCode kActionHome = 800;
constexpr ActionCode kActionBack = 900;  // Esc and the Left arrow
constexpr ActionCode kActionSpace = 1000;
constexpr ActionCode kActionAlso = 1100;  // the one more key a list asked for

/// The pointer, and the empty cell that erases it.
constexpr char kPointerChar = 16;

/// The ActionCode of a key, or 0 when the key means nothing to a list.
ActionCode ActionOfKey(KeyCode key);

/// Draws the pointer in column at row first (in fg on bg), moves it with Up
/// and Down (wrapping at both ends) and returns at the first key that means
/// something: the pointer's row for Enter, else the key's ActionCode. also,
/// when not 0, is one more key that ends the pick, as kActionAlso.
ActionCode PickLine(Program& p, int first, int column, int last, int fg, int bg, KeyCode also = 0);

/// Whether code is Enter's: the pointer's row rather than a key's code.
constexpr bool IsRowAction(ActionCode code) { return code < kActionPageDown; }
