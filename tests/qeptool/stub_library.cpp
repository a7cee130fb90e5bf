// A shared library with none of the functions qeptool looks for: an image library's name on it
// stands for a broken or foreign install.
extern "C" int QepStubLibrary();
extern "C" int QepStubLibrary() { return 0; }
