// The eight squares around a king: off the board, attacked, or covered by its own pieces.
#pragma once

// 0 for a colour without a king: there is nothing to assess.
int KingSafety(int color);
