// The board diagram and the move listings of the console.
#pragma once

void PrintBoard();
// Lists the ply-0 moves just generated, all of them or only those MakeMove accepts.
void ListMoves(int legal_only);
