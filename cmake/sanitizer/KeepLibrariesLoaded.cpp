// Linked into the sanitizer build's programs only. Libraries opened at run time (the GL driver,
// the X and D-Bus clients SDL loads) stay loaded until the process ends: once a library is
// unloaded, LeakSanitizer no longer sees what its globals still point to and reports that memory
// as leaked, with a stack into a library that is gone and so cannot be named in a suppression.
// Defined in the executable, this dlclose takes precedence over the C library's for every library.

extern "C" int dlclose(void* /*handle*/) { return 0; }
