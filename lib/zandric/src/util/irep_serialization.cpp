/*******************************************************************\
 The binary form of trees inside goto binaries.
\*******************************************************************/
#include "irep_serialization.h"

#include <iostream>
#include <limits>
#include <unordered_map>

void write_long(std::ostream &out, unsigned u)
{
  out.put(static_cast<char>((u >> 24) & 0xff));
  out.put(static_cast<char>((u >> 16) & 0xff));
  out.put(static_cast<char>((u >> 8) & 0xff));
  out.put(static_cast<char>(u & 0xff));
}

void write_string(std::ostream &out, const std::string &s)
{
  for(char c : s)
  {
    if(c == 0 || c == '\\')
      out.put('\\');
    out.put(c);
  }
  out.put(0);
}

unsigned irep_serializationt::read_long(std::istream &in)
{
  unsigned res = 0;

  for(unsigned i = 0; i < 4 && in.good(); i++)
  {
    int c = in.get();
    // a read at the end of input contributes all one bits
    if(c == std::char_traits<char>::eof())
      res = 0xffffffff;
    else
      res = (res << 8) | static_cast<unsigned>(c);
  }

  return res;
}

unsigned irep_serializationt::read_reference_number(std::istream &in)
{
  unsigned n = read_long(in);
  if(!in.good())
    throw "irep reference truncated.";
  if(n > max_reference_number)
    throw "irep reference number out of range.";
  return n;
}

irep_idt irep_serializationt::read_string(std::istream &in)
{
  text_buffer.clear();

  while(true)
  {
    int c = in.get();
    if(c == std::char_traits<char>::eof())
      throw "irep text not terminated.";
    if(c == 0)
      break;
    if(c == '\\')
    {
      c = in.get();
      if(c == std::char_traits<char>::eof())
        throw "irep text not terminated.";
    }
    text_buffer += static_cast<char>(c);
  }

  // the text is kept whole, an escaped NUL included: the writer escapes
  // it so that a string constant with a NUL inside it ("a\0b") reads back
  // as it was written
  return irep_idt(text_buffer);
}

irep_idt irep_serializationt::read_string_ref(std::istream &in)
{
  unsigned s = read_reference_number(in);

  ireps_containert::strings_readt::const_iterator it = ireps_container.strings_read.find(s);
  if(it != ireps_container.strings_read.end())
    return it->second;

  irep_idt str = read_string(in);
  ireps_container.strings_read.emplace(s, str);
  return str;
}

void irep_serializationt::write_string_ref(std::ostream &out, const irep_idt &s)
{
  unsigned no = s.get_no();
  std::vector<bool> &written = ireps_container.strings_written;

  if(written.size() <= no)
    written.resize(static_cast<std::size_t>(no) + 1, false);

  write_long(out, no);

  if(!written[no])
  {
    written[no] = true;
    write_string(out, s.as_string());
  }
}

unsigned irep_serializationt::insert_on_read(unsigned id, const irept &irep, std::uint64_t size)
{
  if(!ireps_container.trees_read.emplace(id, ireps_containert::tree_readt{irep, size}).second)
    throw "irep id read twice.";
  return id;
}

static std::uint64_t add_sizes(std::uint64_t a, std::uint64_t b)
{
  return a > std::numeric_limits<std::uint64_t>::max() - b
    ? std::numeric_limits<std::uint64_t>::max()
    : a + b;
}

void irep_serializationt::count_nodes_read(std::uint64_t size)
{
  ireps_container.nodes_read = add_sizes(ireps_container.nodes_read, size);
  if(ireps_container.nodes_read > ireps_container.max_nodes_read)
    throw "the trees expand to more than " + std::to_string(ireps_container.max_nodes_read) +
      " nodes";
}

std::size_t irep_serializationt::irep_full_hash::hash(const irept &irep, hash_memot &memo)
{
  // post-order over the nodes not hashed yet, without recursion
  std::vector<std::pair<const irept::dt *, bool>> work;
  work.emplace_back(&irep.read(), false);

  auto mix = [](std::size_t h, std::size_t v)
  { return h ^ (v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2)); };

  while(!work.empty())
  {
    const irept::dt *d = work.back().first;
    bool children_done = work.back().second;

    if(memo.count(d) != 0)
    {
      work.pop_back();
      continue;
    }

    if(!children_done)
    {
      work.back().second = true;
      for(const irept &child : d->sub)
        work.emplace_back(&child.read(), false);
      for(const irept::named_subt *m : {&d->named_sub, &d->comments})
        for(const auto &entry : *m)
          work.emplace_back(&entry.second.read(), false);
      continue;
    }

    work.pop_back();
    std::size_t h = mix(0, d->data.get_no());
    h = mix(h, d->sub.size());
    for(const irept &child : d->sub)
      h = mix(h, memo.at(&child.read()));
    for(const irept::named_subt *m : {&d->named_sub, &d->comments})
    {
      h = mix(h, m->size());
      for(const auto &entry : *m)
      {
        h = mix(h, entry.first.get_no());
        h = mix(h, memo.at(&entry.second.read()));
      }
    }
    memo.emplace(d, h);
  }

  return memo.at(&irep.read());
}

std::size_t irep_serializationt::irep_full_hash::operator()(const irept &i) const
{
  hash_memot memo;
  return hash(i, memo);
}

long irep_serializationt::find_written(const irept &irep, std::size_t hash) const
{
  auto range = ireps_container.trees_written.equal_range(hash);
  for(auto it = range.first; it != range.second; ++it)
    if(irep_content_eq()(it->second.tree, irep))
      return it->second.number;
  return -1;
}

unsigned irep_serializationt::insert_written(const irept &irep, std::size_t hash)
{
  unsigned id = static_cast<unsigned>(ireps_container.trees_written.size());
  ireps_container.trees_written.emplace(hash, ireps_containert::written_treet{irep, id});
  return id;
}

unsigned irep_serializationt::insert_on_write(const irept &irep)
{
  return insert_written(irep, irep_full_hash()(irep));
}

static void not_terminated()
{
  std::cerr << "irep not terminated. " << std::endl;
  throw 0;
}

std::uint64_t irep_serializationt::read_body(std::istream &in, irept &target, bool file_under,
                                             unsigned number)
{
  // one frame per body being read; the nodes on the stack are all
  // unshared, so pointers into them stay valid while children are read
  enum stagest
  {
    SUBS,
    NAMED,
    COMMENTS
  };

  struct framet
  {
    irept *tree;
    bool filed;
    unsigned number;
    stagest stage;
    // the node and its children read so far, copied out in full
    std::uint64_t size;
  };

  std::vector<framet> stack;
  std::uint64_t size = 0;

  auto open_body = [&](irept &tree, bool filed, unsigned n)
  {
    irep_idt id = read_string_ref(in);
    tree.id(id);
    stack.push_back(framet{&tree, filed, n, SUBS, 1});
  };

  // a child reference: shared when known, otherwise a new body
  auto child_reference = [&](irept &child)
  {
    unsigned n = read_reference_number(in);
    ireps_containert::trees_readt::const_iterator it = ireps_container.trees_read.find(n);
    if(it != ireps_container.trees_read.end())
    {
      child = it->second.tree;
      stack.back().size = add_sizes(stack.back().size, it->second.size);
    }
    else
      open_body(child, true, n);
  };

  open_body(target, file_under, number);

  while(!stack.empty())
  {
    framet &frame = stack.back();
    irept &tree = *frame.tree;
    int c = in.peek();

    if(c == 'S' && frame.stage == SUBS)
    {
      in.get();
      irept::subt &sub = tree.get_sub();
      sub.push_back(irept());
      child_reference(sub.back());
    }
    else if((c == 'N' && frame.stage <= NAMED) || (c == 'C' && frame.stage <= COMMENTS))
    {
      in.get();
      frame.stage = (c == 'N') ? NAMED : COMMENTS;
      irep_namet name = read_string_ref(in);
      child_reference(tree.add(name));
    }
    else
    {
      if(in.get() != 0)
        not_terminated();

      framet done = frame;
      stack.pop_back();
      if(ireps_container.check_node)
        ireps_container.check_node(*done.tree);
      if(done.filed)
        insert_on_read(done.number, *done.tree, done.size);
      if(stack.empty())
        size = done.size;
      else
        stack.back().size = add_sizes(stack.back().size, done.size);
    }
  }

  return size;
}

void irep_serializationt::read_irep(std::istream &in, irept &irep)
{
  count_nodes_read(read_body(in, irep, false, 0));
}

void irep_serializationt::reference_convert(std::istream &in, irept &irep)
{
  unsigned n = read_reference_number(in);

  ireps_containert::trees_readt::const_iterator it = ireps_container.trees_read.find(n);
  if(it != ireps_container.trees_read.end())
  {
    irep = it->second.tree;
    count_nodes_read(it->second.size);
  }
  else
    count_nodes_read(read_body(in, irep, true, n));
}

void irep_serializationt::reference_convert(const irept &irep, std::ostream &out)
{
  write_tree(out, irep, true);
}

void irep_serializationt::write_irep(std::ostream &out, const irept &irep)
{
  write_tree(out, irep, false);
}

void irep_serializationt::write_tree(std::ostream &out, const irept &irep, bool as_reference)
{
  // The memo refers to nodes of this tree, which the caller keeps alive
  // during the call only. It is made afresh for every tree: a cleared
  // table keeps the buckets of the largest tree written before, and
  // clearing them again for each of the many small trees that follow
  // (one per symbol) would cost that size every time.
  hash_memot hash_memo;
  // the number each node of this tree was written or found under; a node
  // met again (a name in every variable list of a body) is written by its
  // number without hashing and comparing it again
  std::unordered_map<const irept::dt *, unsigned> numbers;

  // one frame per body being written; the trees are held by the
  // caller and by trees_written, so the pointers stay valid
  struct framet
  {
    const irept *tree;
    std::size_t next_sub;
    irept::named_subt::const_iterator next_named;
    irept::named_subt::const_iterator next_comment;
  };

  std::vector<framet> stack;

  auto open_body = [&](const irept &tree)
  {
    write_string_ref(out, tree.id());
    stack.push_back(framet{&tree, 0, tree.get_named_sub().begin(), tree.get_comments().begin()});
  };

  // the number of a tree written before, or a new number and the body
  auto reference = [&](const irept &tree)
  {
    auto numbered = numbers.find(&tree.read());
    if(numbered != numbers.end())
    {
      write_long(out, numbered->second);
      return;
    }
    std::size_t hash = irep_full_hash::hash(tree, hash_memo);
    long known = find_written(tree, hash);
    if(known >= 0)
    {
      write_long(out, static_cast<unsigned>(known));
      numbers.emplace(&tree.read(), static_cast<unsigned>(known));
    }
    else
    {
      unsigned number = insert_written(tree, hash);
      write_long(out, number);
      numbers.emplace(&tree.read(), number);
      open_body(tree);
    }
  };

  if(as_reference)
    reference(irep);
  else
    open_body(irep);

  while(!stack.empty())
  {
    framet &frame = stack.back();
    const irept &tree = *frame.tree;

    if(frame.next_sub < tree.get_sub().size())
    {
      const irept &child = tree.get_sub()[frame.next_sub++];
      out.put('S');
      reference(child);
    }
    else if(frame.next_named != tree.get_named_sub().end())
    {
      const auto &entry = *frame.next_named++;
      out.put('N');
      write_string_ref(out, entry.first);
      reference(entry.second);
    }
    else if(frame.next_comment != tree.get_comments().end())
    {
      const auto &entry = *frame.next_comment++;
      out.put('C');
      write_string_ref(out, entry.first);
      reference(entry.second);
    }
    else
    {
      out.put(0);
      stack.pop_back();
    }
  }
}
