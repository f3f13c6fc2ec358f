/* A stand-in client library that loads but offers none of the entry points the program needs. */
int kolvane_probe_marker(void)
{
    return 0;
}
