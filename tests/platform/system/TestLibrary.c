/* Tiny shared libraries for the dynamic-library tests, each with one known exported function. */
#ifdef ORVENLY_SECOND_LIBRARY
int OrvenlyTestOther(int x) {
    return x - 1;
}
#else
int OrvenlyTestAnswer(int x) {
    return x * 2 + 1;
}
#endif
