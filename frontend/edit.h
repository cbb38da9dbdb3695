// xboard's edit mode: the interface sets up a position one square at a time between "edit" and
// ".". The side to move stays as it was; castling, en passant and the history follow from the
// board alone when the edit ends.
#pragma once

struct EditState {
    int color;  // the colour the next placed piece gets; "c" toggles it
};

// The state at "edit": pieces are placed for White first.
EditState BeginEdit();
// Applies one edit word: "c" toggles the colour, "#" empties the board, a piece letter and a
// square ("Pa4") places a piece of the current colour, "x" and a square ("xa4") empties one
// square. Other words change nothing. False when the word is ".", which ends the edit.
bool EditWord(EditState& state, const char* word);
// Closes the edit: castling wherever a king and a rook stand on their home squares, no en
// passant, a fifty-move count of 0, and no earlier position in the history.
void EndEdit();
