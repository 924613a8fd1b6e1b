/*******************************************************************\
 The binary form of trees inside goto binaries: 4-byte big-endian
 numbers, escaped NUL-terminated texts, and strings and trees that
 are written once and then referred to by number.

 The reader takes untrusted input: a damaged stream ends in a thrown
 failure, never in a crash or a hang, and reading and writing work
 without recursion, so deeply nested trees are safe.

 A tree that refers to a tree read before shares it, so a few bytes
 can stand for a tree far larger than the file: a tree that names one
 child twice at every level doubles with every level. Every walk over
 the trees read (hashing, printing, simplifying, copying parts) visits
 the shared nodes as often as the tree names them, so the reader
 counts the nodes of every tree as if it were copied out in full,
 each shared tree counted once and remembered, and fails once the
 trees read from one file come to more than the container's limit.
\*******************************************************************/
#ifndef ZANDRIC_UTIL_IREP_SERIALIZATION_H
#define ZANDRIC_UTIL_IREP_SERIALIZATION_H

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "irep.h"

void write_long(std::ostream &out, unsigned u);
void write_string(std::ostream &out, const std::string &s);

class irep_serializationt
{
public:
  // hash tables of trees; the memo keeps the hashes of the nodes of
  // the tree being written, so each node is hashed once per write
  typedef std::unordered_map<const irept::dt *, std::size_t> hash_memot;

  // a hash over the whole tree, comments included, that mixes the
  // children's hashes by position (so repeated children do not cancel)
  struct irep_full_hash
  {
    std::size_t operator()(const irept &i) const;
    static std::size_t hash(const irept &i, hash_memot &memo);
  };

  struct irep_content_eq
  {
    bool operator()(const irept &a, const irept &b) const { return full_eq(a, b); }
  };

  // the tables that all serialisers of one file share
  class ireps_containert
  {
  public:
    // read tables, by the numbers that the input gives; kept sparse so
    // that no table is sized from a number read from the file. Each
    // tree read has its size copied out in full (saturating).
    struct tree_readt
    {
      irept tree;
      std::uint64_t size;
    };
    typedef std::unordered_map<unsigned, tree_readt> trees_readt;
    trees_readt trees_read;

    // The nodes of the trees read so far, copied out in full, and the
    // most they may come to; reading more fails.
    std::uint64_t nodes_read = 0;
    std::uint64_t max_nodes_read = default_max_nodes_read;
    static constexpr std::uint64_t default_max_nodes_read = 100000000;

    // Called with every node read in full, once its children are read
    // (a shared node once); it throws a std::string that tells what is
    // wrong with a node that its readers could not take.
    std::function<void(const irept &)> check_node;

    // the trees written so far, by hash; each entry holds a shared
    // copy of the tree and its number
    struct written_treet
    {
      irept tree;
      unsigned number;
    };
    typedef std::unordered_multimap<std::size_t, written_treet> trees_writtent;
    trees_writtent trees_written;

    std::vector<bool> strings_written;

    typedef std::unordered_map<unsigned, irep_idt> strings_readt;
    strings_readt strings_read;

    void clear()
    {
      trees_read.clear();
      nodes_read = 0;
      trees_written.clear();
      strings_written.clear();
      strings_read.clear();
    }
  };

  explicit irep_serializationt(ireps_containert &_ireps_container):
      ireps_container(_ireps_container)
  {
    ireps_container.clear();
  }

  // reference numbers above this are rejected as damaged input
  static constexpr unsigned max_reference_number = 0x7ffffffe;

  // a number; at the end of input the missing bytes read as all ones
  static unsigned read_long(std::istream &in);

  irep_idt read_string(std::istream &in);
  irep_idt read_string_ref(std::istream &in);
  void write_string_ref(std::ostream &out, const irep_idt &s);

  // tree references: the number, and the body on first occurrence
  void reference_convert(std::istream &in, irept &irep);
  void reference_convert(const irept &irep, std::ostream &out);

  // tree bodies
  void read_irep(std::istream &in, irept &irep);
  void write_irep(std::ostream &out, const irept &irep);

  unsigned insert_on_read(unsigned id, const irept &irep, std::uint64_t size);
  unsigned insert_on_write(const irept &irep);

protected:
  ireps_containert &ireps_container;
  std::string text_buffer;

  // the number of a tree written before, or -1
  long find_written(const irept &irep, std::size_t hash) const;
  unsigned insert_written(const irept &irep, std::size_t hash);
  // writes the tree as a reference, or as a bare body
  void write_tree(std::ostream &out, const irept &irep, bool as_reference);

  static unsigned read_reference_number(std::istream &in);

  // reads a body into target and gives its size copied out in full;
  // with file_under set, the finished tree is filed under number
  std::uint64_t read_body(std::istream &in, irept &target, bool file_under, unsigned number);
  // adds the size of a tree read to the count of the file
  void count_nodes_read(std::uint64_t size);
};

#endif
