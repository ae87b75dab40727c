// A loadable library of the statistics module's name that is some other module: it lacks the
// window's entry point.
extern "C" int paltsekhod_not_the_statistics_window()
{
    return 0;
}
