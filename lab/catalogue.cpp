#include "lab/catalogue.h"

#include "lab/classes.h"

namespace gravlet::lab {

Signature SignatureOf(Layout layout) {
  LazySignature signature(Tables(), PicturesOf(layout));
  return signature.Complete();
}

Signature MapSignature(int g, const Signature& signature) {
  const PositionMaps& maps = Maps();
  Signature image;
  for (int p = 0; p < 32; ++p) image[maps.position[g][p]] = maps.outcome[g][signature[p]];
  return image;
}

Catalogue BuildCatalogue(int gravlets, unsigned threads) {
  // A first pass counts each block so that the second writes straight into
  // place: on this kind of machine growing vectors (and the fresh pages they
  // touch) cost more than the counting.
  const int blocks = BlockCount(gravlets);
  std::vector<std::size_t> offsets(static_cast<std::size_t>(blocks) + 1, 0);
  RunParallel(blocks, threads, [&](unsigned, int first) {
    std::size_t count = 0;
    ForEachLeastInBlock(gravlets, first, [&](const Pictures&, int) { ++count; });
    offsets[first + 1] = count;
  });
  for (int i = 0; i < blocks; ++i) offsets[i + 1] += offsets[i];

  Catalogue catalogue;
  catalogue.gravlets = gravlets;
  catalogue.layouts.resize(offsets.back());
  catalogue.signatures.resize(offsets.back());
  catalogue.images.resize(offsets.back());
  const TraceTables& t = Tables();
  RunParallel(blocks, threads, [&](unsigned, int first) {
    std::size_t i = offsets[first];
    ForEachLeastInBlock(gravlets, first, [&](const Pictures& pictures, int images) {
      catalogue.layouts[i] = pictures.of[0];
      catalogue.signatures[i] = LazySignature(t, pictures).Complete();
      catalogue.images[i] = static_cast<std::uint8_t>(images);
      ++i;
    });
  });
  for (std::uint8_t images : catalogue.images) catalogue.layoutCount += images;
  return catalogue;
}

}  // namespace gravlet::lab
