// A shared library that is no Qt plug-in at all: the loader must refuse it.
extern "C" int lumaBrokenLibraryAnswer()
{
    return 42;
}
