/*******************************************************************\
 The bytes of objects, and the merging of byte writes.
\*******************************************************************/
#include "byte_writes.h"

#include <set>
#include <string>

#include <util/arith_tools.h>
#include <util/base_type.h>
#include <util/pointer_offset_size.h>
#include <util/rewrite_preorder.h>
#include <util/simplify_expr.h>
#include <util/std_code.h>
#include <util/std_expr.h>

namespace unrolling
{

namespace
{
// Replaces the outermost subexpressions of e for which place gives a
// replacement by it.
template<typename placet> void replace_places(exprt &e, placet place)
{
  rewrite_preorder(e,
                   [&](exprt &x)
                   {
                     // A fresh replacement for each node, swapped in only once place has agreed,
                     // since place may have filled it in part before it gives up.
                     exprt replacement;
                     if(!place(x, replacement))
                       return rewrite_stept::DESCEND;
                     x.swap(replacement);
                     return rewrite_stept::REWRITTEN;
                   });
}
} // namespace

// Recurses down to the symbol at the root and adds the distance of each selector on the way back.
// For s.a[2], with a at byte 4 and cells of 4 bytes, the offset is 0 + 4 + 8 = 12. The results
// count only on true; a failure may leave them half computed.
bool byte_writest::designated_offset(const exprt &designator, exprt &root, mp_integer &offset) const
{
  if(designator.id() == "symbol")
  {
    root = designator;
    offset = 0;
    return true;
  }
  if(designator.operands().empty() || !designated_offset(designator.op0(), root, offset))
    return false;
  const typet &type = ns.follow(designator.op0().type());
  mp_integer k;
  // to_integer returns true on failure, hence the negation. The position is not compared with the
  // array's size, so the offset may be negative or past the end: byte_of and cell_of test the
  // range themselves, and beyond_array looks for just such offsets.
  if(designator.id() == "index" && designator.operands().size() == 2 && type.id() == "array" &&
     !to_integer(designator.op1(), k))
  {
    const mp_integer size = pointer_offset_size(type.subtype(), ns);
    offset += k * size;
    return size > 0;
  }
  if(designator.id() != "member" || type.id() != "struct")
    return false;
  // in bits, as bit-fields share bytes; a bit-field has no byte of its own
  mp_integer bits = 0;
  // Sums the bits of the members before the named one. After bit-fields of 3 and 5 bits a char
  // starts at bit 8, byte 1, while the second bit-field starts at bit 3 and is refused.
  for(const auto &component : to_struct_type(type).components())
  {
    const mp_integer size = member_bits(component.type(), ns);
    if(component.get_name() == designator.get("component_name"))
    {
      offset += bits / 8;
      return bits % 8 == 0 && size % 8 == 0;
    }
    // Behind a member without a positive size no later member has a known place.
    if(size <= 0)
      return false;
    bits += size;
  }
  return false;
}

bool byte_writest::byte_of(const exprt &dereference, exprt &root, mp_integer &offset) const
{
  if(dereference.id() != "dereference" || dereference.operands().size() != 1 ||
     pointer_offset_size(dereference.type(), ns) != 1)
    return false;
  if(!address_offset(dereference.op0(), root, offset))
    return false;
  // A size that is not positive lets no offset through, so callers may rely on an offset inside
  // the object.
  const mp_integer size = pointer_offset_size(ns.follow(root.type()), ns);
  return offset >= 0 && offset < size;
}

// Peels casts and sums off the address down to an address_of. For an int array a, (char *)&a[1] +
// 3 gives 4 + 3 * 1 = 7. As with designated_offset, the result may lie outside the object.
bool byte_writest::address_offset(const exprt &pointer, exprt &root, mp_integer &offset) const
{
  if(pointer.id() == "address_of" && pointer.operands().size() == 1)
    return designated_offset(pointer.op0(), root, offset);
  // A cast between pointers leaves the address as it is and changes only the step of sums around
  // it; a pointer cast from an integer has no object to name.
  if(pointer.id() == "typecast" && pointer.operands().size() == 1 &&
     pointer.op0().type().id() == "pointer")
    return address_offset(pointer.op0(), root, offset);
  if(pointer.id() != "+" || !pointer.has_operands())
    return false;
  // one pointer and constants
  const mp_integer step = pointer_offset_size(pointer.type().subtype(), ns);
  const exprt *moved = nullptr;
  mp_integer distance = 0;
  for(const exprt &op : pointer.operands())
  {
    mp_integer d;
    if(op.type().id() == "pointer" && moved == nullptr)
      moved = &op;
    else if(!to_integer(op, d))
      distance += d;
    else
      return false;
  }
  if(step <= 0 || moved == nullptr || !address_offset(*moved, root, offset))
    return false;
  // The constants count elements of the sum's own pointer type, so 2 added to an int * of 4-byte
  // ints moves by 8 bytes.
  offset += distance * step;
  return true;
}

// Goes down one member or cell at a time until a scalar is reached, where part starts at byte
// start of root. With a 4-byte x and then short y[3] in s, bytes 8 and 9 both give s.y[2] and
// start 8, as (8 - 4) / 2 = (9 - 4) / 2 = 2.
bool byte_writest::part_at(const exprt &root, const mp_integer &offset, exprt &part,
                           mp_integer &start) const
{
  part = root;
  start = 0;
  while(true)
  {
    const typet &type = ns.follow(part.type());
    if(type.id() == "struct")
    {
      // The search is relative to the struct reached so far, so component_start is added to start
      // and does not replace it.
      std::size_t number;
      mp_integer component_start;
      if(!component_at_byte(to_struct_type(type), offset - start, &ns, number, component_start))
        return false;
      const auto &component = to_struct_type(type).components()[number];
      if(pointer_offset_size(component.type(), ns) <= 0)
        return false;
      part = member_exprt(part, component.get_name(), component.type());
      start += component_start;
    }
    else if(type.id() == "array")
    {
      const mp_integer size = pointer_offset_size(type.subtype(), ns);
      mp_integer cells;
      // An array needs cells of positive size and a constant number of them, or the cell cannot be
      // named and bounded.
      if(size <= 0 || to_integer(to_array_type(type).size(), cells))
        return false;
      const mp_integer k = (offset - start) / size;
      const exprt position = from_integer(k, to_array_type(type).size().type());
      if(k >= cells || position.is_nil())
        return false;
      part = index_exprt(part, position, type.subtype());
      start += k * size;
    }
    else
      return type.id() != "union" && pointer_offset_size(type, ns) > 0;
  }
}

// One forward pass that keeps at most one group of writes open. Four byte writes that copy an int
// a to b become b = a in place of the first, and the other three become skips.
void byte_writest::merge_byte_copies(goto_programt &program, const program_factst &values) const
{
  // A jump into the middle of a run would execute only some of its writes, so a target never joins
  // an open group or is passed over inside one. The pointers stay valid because the pass neither
  // inserts nor erases instructions.
  std::set<const instructiont *> targets;
  for(const instructiont &instruction : program.instructions)
    for(const targett &t : instruction.targets)
      targets.insert(&*t);

  struct groupt
  {
    std::vector<targett> writes;
    exprt part, root, source_root, source;
    mp_integer start, size, source_start;
    // Offsets in the written object, not in the part. They are distinct and all belong to one
    // part, so their number alone tells when the part is complete.
    std::set<mp_integer> covered;
    // the byte a fill writes, or -1 for a copy
    mp_integer fill;
  };
  std::optional<groupt> group;

  // the write of a byte of an integer, Boolean or pointer part: its
  // part and what it copies or fills; false for any other instruction
  const auto byte_write = [&](targett it, groupt &g, mp_integer &offset)
  {
    const exprt &code = it->code;
    if(!it->is_assign() || code.operands().size() != 2 || !byte_of(code.op0(), g.root, offset) ||
       !part_at(g.root, offset, g.part, g.start))
      return false;
    g.size = pointer_offset_size(ns.follow(g.part.type()), ns);
    const exprt *value = &code.op1();
    // Casts from types of one byte keep the byte and can be looked through. A cast from a wider
    // type selects a byte of a value and is no plain copy.
    while(value->id() == "typecast" && value->operands().size() == 1 &&
          pointer_offset_size(value->op0().type(), ns) == 1)
      value = &value->op0();
    mp_integer source_offset;
    if(byte_of(*value, g.source_root, source_offset))
    {
      g.fill = -1;
      // The source part is looked up where it must start if both bytes have the same place in
      // their parts. Writing byte 6 of a part at 4 from source byte 10 looks at 8 and needs 8 + 2
      // = 10. The comparison also refuses a lookup that landed in the middle of a part or before
      // the object.
      return part_at(g.source_root, source_offset - (offset - g.start), g.source, g.source_start) &&
        g.source_start + (offset - g.start) == source_offset &&
        base_type_eq(g.source.type(), g.part.type(), ns);
    }
    // Asks for the whole right side, casts included, as known before this instruction; a fill
    // needs exactly one possible value.
    const std::optional<std::vector<mp_integer>> v =
      values.integer_values(code.op1(), values.before(it));
    if(!v || v->size() != 1)
      return false;
    // The remainder takes the sign of the value, so 256 is added and reduced again: -1 becomes
    // 255. A fill is thus within 0 to 255 and cannot be taken for the -1 of a copy.
    g.fill = (v->front() % 256 + 256) % 256;
    return true;
  };

  // Finds uses by name only; accesses through pointers are caught by the search for dereferences
  // in the neutral test.
  const auto mentions = [](const instructiont &instruction, const exprt &root)
  {
    const irep_idt &identifier = root.get("identifier");
    const auto named = [&](const exprt &x)
    { return x.id() == "symbol" && x.get("identifier") == identifier; };
    return has_subexpr(instruction.guard, named) || has_subexpr(instruction.code, named);
  };

  // Ends the open group. A part written only in some of its bytes, or a value that cannot be
  // built, leaves the byte writes as they were.
  const auto close = [&]()
  {
    if(!group || group->covered.size() != group->size)
    {
      group.reset();
      return;
    }
    exprt value;
    const typet &type = ns.follow(group->part.type());
    if(group->fill < 0)
      value = group->source;
    else if(type.id() == "pointer" && group->fill == 0)
    {
      // a pointer of zero bytes is the null pointer (memset and calloc)
      value = exprt("constant", group->part.type());
      value.set("value", "NULL");
    }
    else
    {
      const std::size_t bits = std::stoul("0" + type.get_string("width"));
      // Only integers whose bits fill all their bytes get a value from a fill. Booleans, and
      // pointers filled with anything but 0, keep their byte writes.
      if((type.id() != "signedbv" && type.id() != "unsignedbv") ||
         mp_integer(bits) != group->size * 8)
      {
        group.reset();
        return;
      }
      // All bytes are equal, so their order does not matter. Fill 1 in 4 bytes gives 16843009;
      // fill 255 gives 4294967295, which for a signed type is at least 2^31 and becomes -1 by
      // subtracting 2^32.
      mp_integer pattern = 0;
      for(mp_integer j = 0; j < group->size; j += 1)
        pattern = pattern * 256 + group->fill;
      if(type.id() == "signedbv" && pattern >= power(2, bits - 1))
        pattern -= power(2, bits);
      value = from_integer(pattern, group->part.type());
      if(value.is_nil())
      {
        group.reset();
        return;
      }
    }
    code_assignt assignment(group->part, value);
    // The whole part is now written at the first write, earlier than its last bytes were. This is
    // why instructions in between must not touch either object.
    group->writes.front()->code = assignment;
    for(std::size_t k = 1; k < group->writes.size(); k++)
      group->writes[k]->make_skip();
    group.reset();
  };

  for(targett it = program.instructions.begin(); it != program.instructions.end(); ++it)
  {
    groupt g;
    mp_integer offset;
    const bool write = byte_write(it, g, offset);
    // A write joins only if it goes to the same part, from the same source part or with the same
    // fill, and to a byte not yet written. Otherwise it closes the group and may open its own.
    if(group && write && g.root == group->root && g.part == group->part && g.fill == group->fill &&
       (g.fill >= 0 || g.source == group->source) && group->covered.count(offset) == 0 &&
       targets.count(&*it) == 0)
    {
      group->covered.insert(offset);
      group->writes.push_back(it);
      continue;
    }
    // What may stand between the writes of a run without ending it: plain instructions that name
    // neither object and dereference nothing, as a dereference could reach either. Calls and jumps
    // end the run. A fill has no source to watch.
    const bool neutral = group && targets.count(&*it) == 0 &&
      (it->is_assign() || it->is_skip() || it->is_location() ||
       (it->is_other() && it->code.get("statement") == "decl")) &&
      !mentions(*it, group->root) && (group->fill >= 0 || !mentions(*it, group->source_root)) &&
      !has_subexpr(it->code, [](const exprt &x) { return x.id() == "dereference"; });
    if(neutral)
      continue;
    close();
    // a copy within one object only where the two parts lie apart
    if(write &&
       (g.fill >= 0 || g.source_root != g.root || g.source_start >= g.start + g.size ||
        g.start >= g.source_start + g.size))
    {
      // A jump target may open a group, since control arriving there still runs all its writes.
      g.covered.insert(offset);
      g.writes.push_back(it);
      group = std::move(g);
    }
  }
  // A run that reaches the end of the program has no later instruction to close it.
  close();
}

// Only a read from the first byte of the part counts, and the two integers may differ in sign but
// not in width. The cell keeps its own type; callers add the cast.
bool byte_writest::cell_of(const exprt &dereference, exprt &cell) const
{
  exprt root;
  mp_integer offset, start;
  if(dereference.id() != "dereference" || dereference.operands().size() != 1 ||
     !address_offset(dereference.op0(), root, offset) || offset < 0 ||
     offset >= pointer_offset_size(ns.follow(root.type()), ns) ||
     !part_at(root, offset, cell, start) || start != offset)
    return false;
  const typet &part = ns.follow(cell.type()), &read = ns.follow(dereference.type());
  const auto integer = [](const typet &t)
  { return t.id() == "signedbv" || t.id() == "unsignedbv"; };
  return integer(part) && integer(read) && part.get("width") == read.get("width");
}

void byte_writest::reinterpret_cells(instructiont &instruction) const
{
  const auto reads = [&](exprt &e)
  {
    replace_places(e,
                   [&](const exprt &x, exprt &cell)
                   {
                     if(!cell_of(x, cell))
                       return false;
                     if(cell.type() != x.type())
                       cell.make_typecast(x.type());
                     return true;
                   });
  };
  reads(instruction.guard);
  exprt &code = instruction.code;
  if(!code.has_operands())
    return;
  exprt cell;
  // The left side goes first because it cannot carry a cast: the cell is assigned directly and the
  // value is converted to the cell's type instead.
  if(instruction.is_assign() && code.operands().size() == 2 && cell_of(code.op0(), cell))
  {
    reads(code.op1());
    if(code.op1().type() != cell.type())
      code.op1().make_typecast(cell.type());
    code.op0() = cell;
    return;
  }
  // In an assignment that gets here the left side is no cell itself, so only reads inside it, such
  // as those in a position, are replaced.
  for(exprt &op : code.operands())
    reads(op);
}

// The bytes that *p reads, where p is a constant address inside an
// integer part of an object and *p an integer of whole bytes within
// it, narrower than the part where it starts with it: the part shifted
// down to them (little-endian) and converted, so that memcmp of int
// arrays reads their cells.
bool byte_writest::bytes_of_cell(const exprt &dereference, exprt &bytes) const
{
  exprt root, cell;
  mp_integer offset, start;
  if(dereference.id() != "dereference" || dereference.operands().size() != 1 ||
     !address_offset(dereference.op0(), root, offset) || offset < 0 ||
     offset >= pointer_offset_size(ns.follow(root.type()), ns) ||
     !part_at(root, offset, cell, start))
    return false;
  const typet &part = ns.follow(cell.type()), &read = ns.follow(dereference.type());
  const auto integer = [](const typet &t)
  { return t.id() == "signedbv" || t.id() == "unsignedbv"; };
  // The read must end within the part: 2 bytes at offset 3 of a 4-byte part would need 5 and are
  // refused, as they span two parts.
  const mp_integer part_bytes = pointer_offset_size(part, ns),
                   read_bytes = pointer_offset_size(read, ns);
  // (a read of the whole part is the part itself: see cell_of)
  if(!integer(part) || !integer(read) || part_bytes <= 0 || read_bytes <= 0 ||
     (start == offset && read_bytes >= part_bytes) ||
     mp_integer(std::stoul("0" + part.get_string("width"))) != part_bytes * 8 ||
     offset + read_bytes > start + part_bytes)
    return false;
  // The shift works on an unsigned type so that zeros come in from above; the final cast alone
  // decides the sign. For byte 5 of an int array the cell starts at 4, is shifted by (5 - 4) * 8 =
  // 8 bits and cut to the byte.
  const typet unsigned_part = unsignedbv_typet(unsigned(integer2long(part_bytes * 8)));
  exprt shifted("lshr", unsigned_part);
  shifted.copy_to_operands(typecast_exprt(cell, unsigned_part),
                           from_integer((offset - start) * 8, unsigned_part));
  bytes = typecast_exprt(shifted, dereference.type());
  return true;
}

// Reads of bytes inside an integer part of an object through a constant
// address (memcmp of int arrays) read the part (see bytes_of_cell); a
// write keeps its dereference.
void byte_writest::read_bytes_of_cells(instructiont &instruction) const
{
  const auto reads = [&](exprt &e)
  { replace_places(e, [&](const exprt &x, exprt &bytes) { return bytes_of_cell(x, bytes); }); };
  reads(instruction.guard);
  exprt &code = instruction.code;
  const irep_idt &statement = code.get("statement");
  if(!code.has_operands() || statement == "decl" || statement == "dead")
    return;
  // The left side of an assignment is left out whole, because a shifted value cannot be assigned
  // to; reads within its positions stay too.
  for(std::size_t k = 0; k < code.operands().size(); k++)
    if(k != 0 || !instruction.is_assign())
      reads(code.operands()[k]);
}

bool byte_writest::beyond_array(const exprt &e) const
{
  const typet &type = ns.follow(e.type());
  if(type.id() != "signedbv" && type.id() != "unsignedbv")
    return false;
  if(e.id() == "dereference" && e.operands().size() == 1)
  {
    exprt root;
    mp_integer offset;
    return address_offset(e.op0(), root, offset) &&
      (root.id() == "symbol" || root.id() == "string-constant") &&
      ns.follow(root.type()).id() == "array" &&
      (offset < 0 || offset >= pointer_offset_size(ns.follow(root.type()), ns));
  }
  // The direct form compares positions with the number of cells, not bytes, and takes only an
  // array named by itself, so a cell of a nested array is not recognised here.
  if(e.id() != "index" || e.operands().size() != 2 ||
     (e.op0().id() != "symbol" && e.op0().id() != "string-constant"))
    return false;
  const typet &array = ns.follow(e.op0().type());
  mp_integer index, size;
  return array.id() == "array" && !to_integer(e.op1(), index) &&
    !to_integer(static_cast<const exprt &>(array.find("size")), size) &&
    (index < 0 || index >= size);
}

void byte_writest::drop_beyond(instructiont &instruction) const
{
  const auto reads = [&](exprt &e)
  {
    if(!rewrite_preorder(e,
                         [&](exprt &x)
                         {
                           if(!beyond_array(x))
                             return rewrite_stept::DESCEND;
                           // The 0 has the type of the read, so the expression around it stays
                           // well typed.
                           x = from_integer(0, x.type());
                           return rewrite_stept::REWRITTEN;
                         }))
      simplify(e, ns);
  };
  exprt &code = instruction.code;
  // Tested before any read is replaced: the whole instruction goes, its right side included.
  if(instruction.is_assign() && code.operands().size() == 2 && beyond_array(code.op0()))
  {
    instruction.make_skip();
    return;
  }
  reads(instruction.guard);
  const irep_idt &statement = code.get("statement");
  if(!code.has_operands() || statement == "decl" || statement == "dead")
    return;
  for(std::size_t k = 0; k < code.operands().size(); k++)
  {
    exprt &op = code.operands()[k];
    // the designator written keeps its positions' reads only
    if(k == 0 && instruction.is_assign())
    {
      // In a[buf[8]] = v, with 8 cells in buf, the position becomes 0 while a[...] stays a place
      // to write to. Other forms of left side are kept unchanged.
      if(op.id() == "index" && op.operands().size() == 2)
        reads(op.op1());
      continue;
    }
    reads(op);
  }
}

} // namespace unrolling
