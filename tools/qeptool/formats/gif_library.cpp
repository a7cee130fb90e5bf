/*
 * Fills a table of giflib function pointers by symbol name on the first call and returns that same
 * table afterwards.
 */
#include "formats/gif_library.h"

#include "formats/library_loader.h"

const GifLibrary& Gif() {
  // If loading throws, the static stays uninitialised and the next call tries again.
  static const GifLibrary library = [] {
    const LibraryLoader loader("libgif.so.7", "reading GIF files");
    GifLibrary f{};
// Open, for instance, is looked up as "DGifOpen".
#define QEP_GIF_DECODER_FUNCTION(name) loader.Get(f.name, "DGif" #name)
    QEP_GIF_DECODER_FUNCTION(Open);
    QEP_GIF_DECODER_FUNCTION(CloseFile);
    QEP_GIF_DECODER_FUNCTION(GetRecordType);
    QEP_GIF_DECODER_FUNCTION(GetExtension);
    QEP_GIF_DECODER_FUNCTION(GetExtensionNext);
    QEP_GIF_DECODER_FUNCTION(ExtensionToGCB);
    QEP_GIF_DECODER_FUNCTION(GetImageDesc);
    QEP_GIF_DECODER_FUNCTION(GetLine);
#undef QEP_GIF_DECODER_FUNCTION
    loader.Get(f.ErrorString, "GifErrorString");
    return f;
  }();
  return library;
}
