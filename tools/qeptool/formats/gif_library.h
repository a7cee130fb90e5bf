#pragma once
// The giflib functions qeptool calls, from libgif.so.7 opened on first use. gif_lib.h still gives
// the types and constants; its functions are called only through this table.
#include <gif_lib.h>

struct GifLibrary {
  decltype(&DGifOpen) Open;
  decltype(&DGifCloseFile) CloseFile;
  decltype(&DGifGetRecordType) GetRecordType;
  decltype(&DGifGetExtension) GetExtension;
  decltype(&DGifGetExtensionNext) GetExtensionNext;
  decltype(&DGifExtensionToGCB) ExtensionToGCB;
  decltype(&DGifGetImageDesc) GetImageDesc;
  decltype(&DGifGetLine) GetLine;
  decltype(&GifErrorString) ErrorString;
};

// Loads the library on the first call; throws ToolError when it cannot.
const GifLibrary& Gif();
