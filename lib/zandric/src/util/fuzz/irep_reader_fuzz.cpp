// Feeds arbitrary bytes to the tree reader: every input must end in a
// tree or a thrown failure, never in a crash, a hang or a huge table.
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>

#include <util/irep_serialization.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
  static bool quiet=[] { std::cerr.rdbuf(nullptr); return true; }();
  (void)quiet;

  std::istringstream in(std::string(reinterpret_cast<const char *>(data), size));
  irep_serializationt::ireps_containert container;
  irep_serializationt reader(container);

  try
  {
    // several trees in a row share the tables, as the symbols of a file do
    for(unsigned i=0; i<8 && in.good() && in.peek()!=EOF; i++)
    {
      irept tree;
      reader.reference_convert(in, tree);
    }
  }
  catch(const char *)
  {
  }
  catch(const std::string &)
  {
  }
  catch(int)
  {
  }

  return 0;
}
