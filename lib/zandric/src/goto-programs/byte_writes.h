/*******************************************************************\
 The bytes of objects that unrolled copies, fills and reinterpretations
 reach: the object and offset a constant address designates, the scalar
 part that holds a byte, the merging of a run of byte writes that covers
 a part into one assignment of it (memcpy, memmove and memset unrolled),
 and reads and writes through a pointer to an integer part of as many
 bits as reads and writes of the part.
\*******************************************************************/
#ifndef ZANDRIC_GOTO_PROGRAMS_BYTE_WRITES_H
#define ZANDRIC_GOTO_PROGRAMS_BYTE_WRITES_H

#include <util/mp_arith.h>
#include <util/namespace.h>

#include "goto_program.h"
#include "program_facts.h"

namespace unrolling
{

typedef goto_programt::targett targett;
typedef goto_programt::instructiont instructiont;

class byte_writest
{
public:
  explicit byte_writest(const namespacet &_ns): ns(_ns) { }

  // The object and the offset in bytes that a designator names (a, a[2],
  // s.f at constant positions), in the packed layout of the addresses.
  bool designated_offset(const exprt &designator, exprt &root, mp_integer &offset) const;

  // The byte that a read or write through a pointer of one byte reaches:
  // its object and offset.
  bool byte_of(const exprt &dereference, exprt &root, mp_integer &offset) const;

  // The object and the offset in bytes that a constant address reaches:
  // the address of a designator, converted and moved by constants.
  bool address_offset(const exprt &pointer, exprt &root, mp_integer &offset) const;

  // The scalar part of the object that holds the byte at offset: its
  // designator, where it starts, and its type.
  bool part_at(const exprt &root, const mp_integer &offset, exprt &part, mp_integer &start) const;

  // A run of writes of single bytes (a copy or fill loop of the library,
  // unrolled) that writes every byte of a scalar part of an object, each
  // the same byte of a part of the same type of another place or one
  // constant, with nothing between them that reads or writes either
  // object or jumps, is one assignment of the part: b.y = a.y, or the
  // part's value of those bytes (memset with 0 makes 0, and a pointer
  // NULL).
  void merge_byte_copies(goto_programt &program, const program_factst &values) const;

  // The cell that *p reaches, where p is a constant address at the start
  // of a part of an object (a cell or a member) that has as many bits as
  // p's target type, both integers: a read through unsigned char * of a
  // char array's cell is that cell converted.
  bool cell_of(const exprt &dereference, exprt &cell) const;

  // Reads and writes through a pointer to an integer part of an object
  // that has as many bits become reads and writes of the part, converted.
  void reinterpret_cells(instructiont &instruction) const;

  // The bytes that *p reads, where p is a constant address inside an
  // integer part of an object and *p an integer of whole bytes within
  // it: the part shifted down to them (little-endian) and converted, so
  // that memcmp of int arrays reads their cells.
  bool bytes_of_cell(const exprt &dereference, exprt &bytes) const;

  // Reads of bytes inside an integer part of an object through a constant
  // address (memcmp of int arrays) read the part (see bytes_of_cell); a
  // write keeps its dereference.
  void read_bytes_of_cells(instructiont &instruction) const;

  // Whether e reads or writes an integer at a constant position beyond an
  // array of a constant size that a variable or a literal holds, directly
  // (buf[8] of char buf[8]) or through a constant address (*(&buf[0] + 8)).
  bool beyond_array(const exprt &e) const;

  // A read at a constant position beyond an array is 0 and a write there
  // does nothing, as the decision procedure takes them: what a scan or
  // copy of the library does in its first round beyond a buffer.
  void drop_beyond(instructiont &instruction) const;

private:
  const namespacet &ns;
};

} // namespace unrolling

#endif
