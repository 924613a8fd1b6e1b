// Reads S-expressions line by line from standard input and prints each
// one back in its normal form ("Parsing error" for a line that does not
// parse).
#include <util/lispexpr.h>

int main()
{
  return test_lispexpr();
}
