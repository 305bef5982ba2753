#include "lab/signature.h"

namespace gravlet::lab {

Signature SignatureOf(Layout layout) { return SignatureOf(Tables(), TurnedLayoutsOf(layout)); }

Signature MapSignature(int g, const Signature& signature) {
  const PositionMaps& maps = Maps();
  Signature image;
  for (int p = 0; p < PositionCount; ++p)
    image[maps.position[g][p]] = maps.outcome[g][signature[p]];
  return image;
}

}  // namespace gravlet::lab
