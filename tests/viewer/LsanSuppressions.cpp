// Coin's scene database keeps one time field it never frees; not ours to mend.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:SoSFTime::createInstance\n";
}
