// Feeds arbitrary bytes to the tree reader: every input must end in a
// tree or a thrown failure, never in a crash, a hang or a huge table.
// Every tree read is printed in both forms, which walk it in full.
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>

#include <util/irep_serialization.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
  static bool quiet = []
  {
    std::cerr.rdbuf(nullptr);
    return true;
  }();
  (void)quiet;

  std::istringstream in(std::string(reinterpret_cast<const char *>(data), size));
  std::ostringstream out;
  irep_serializationt::ireps_containert container;
  // far below the reader's own bound, so that each printed tree is small
  container.max_nodes_read = 1 << 20;
  irep_serializationt reader(container);

  try
  {
    // several trees in a row share the tables, as the symbols of a file do
    for(unsigned i = 0; i < 8 && in.good() && in.peek() != EOF; i++)
    {
      irept tree;
      reader.reference_convert(in, tree);
      out << tree.pretty() << tree.to_string();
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
