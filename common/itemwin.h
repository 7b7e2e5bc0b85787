// The item window: a 15-row list of the variables of the current NAME.HEN
// that pages through the file and picks one variable or a range of
// consecutive ones, and the name checks that go with picking variables.
//
// The window is placed by its caller at text column c and row r: a title
// box over row r, the header on row r + 1 and the 15 variable rows on rows
// r + 2 .. r + 16, all 31 columns wide (c .. c + 30).  The page buffer
// holds the 15 VariableLines shown (hen_read_page, common/datafiles.h) and
// belongs to the caller.
#pragma once

namespace olv {

constexpr int kItemWindowRows = 15;

// 0 for a name of an ASCII letter followed by letters, digits or blanks
// (8 bytes); -1 when the first byte is not a letter, -2 when a later byte
// is not allowed.
int hen_check_name(const char* name);

// -1 when a definition of the current NAME.MNF targets the 8-byte name,
// else 0 (also when NAME.MNF cannot be opened).
int mnf_has_target(const char* name);

// Draws the window with its rows numbered from first; 0.
int hen_draw_window(const char* page, int column, int row, int first);
// The same with every row numbered start or later marked (attribute 20).
int hen_draw_window_marked(const char* page, int column, int row, int first, int start);

// Runs the window over variables 1 .. variables.  Returns the chosen
// variable (0 when cancelled); count receives the length of a chosen range
// (1 for one variable).  first is the first variable of the page shown, in
// and out.  A range is offered only when range_limit is above 1.
int hen_pick_variable(char* page, int column, int row, int& first, int variables, int range_limit,
                      int& count);
// The second step of a range pick from start: the range length, 1 .. limit,
// or 0 when cancelled.
int hen_pick_range_end(char* page, int column, int row, int first, int variables, int limit,
                       int start);

}  // namespace olv
