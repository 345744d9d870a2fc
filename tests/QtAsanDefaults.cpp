// Qt and fontconfig keep caches alive until exit: a Qt test program built with the sanitizers
// checks everything but leaks.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}
