// Reads S-expressions line by line from standard input and prints each
// one back in its normal form ("Parsing error" for a line that does not
// parse).
#include <util/aborting_error.h>
#include <util/lispexpr.h>

int main()
{
  return run_reporting_errors([] { return test_lispexpr(); });
}
