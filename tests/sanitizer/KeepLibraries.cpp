// Sanitizer builds only: libraries that SDL loads at run time stay loaded, so
// the leak report can name what they allocated instead of an unloaded module.
extern "C" int dlclose(void* Handle) {
    (void)Handle;
    return 0;
}
