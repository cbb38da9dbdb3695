// A weight or a score in two parts, blended by the material left: middlegame and endgame.
#pragma once

namespace strong {

struct Phased {
    int mg, eg;
};

}  // namespace strong
