/* A tiny native library for the loading tests: its entry counts its calls. */
static int calls;

void utl_testlib_entry(void)
{
  ++calls;
}

int utl_testlib_calls(void)
{
  return calls;
}
