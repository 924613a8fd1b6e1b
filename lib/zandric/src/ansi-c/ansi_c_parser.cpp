/*******************************************************************\
 The state of the C parser, its scopes and the declaration builder.
\*******************************************************************/
#include "ansi_c_parser.h"

#include <cassert>
#include <iostream>
#include <vector>

ansi_c_parsert ansi_c_parser;

int yyansi_cerror(const std::string &message)
{
  // Once reading the input has failed, the syntax error that follows from it is not reported as
  // well.
  if(ansi_c_parser.read_failed)
    return 0;
  // The scanner may not have a current token yet, hence the test for a null text.
  ansi_c_parser.parse_error(message, yyansi_ctext == nullptr ? "" : yyansi_ctext);
  return 0;
}

void ansi_c_parsert::clear()
{
  parsert::clear();
  last_line.clear();
  at_line_start = true;
  scanner_failed = false;
  read_failed = false;
  parse_tree.clear();
  tag_following = false;
  parenthesis_counter = 0;
  scopes.clear();
  // The outermost scope has an empty prefix, by which new_declaration recognises global
  // declarations. current_scope and new_scope assert that at least this scope exists.
  scopes.push_back(scopet());
}

bool ansi_c_parsert::parse()
{
  // The grammar may accept the input although the scanner met an error, so scanner_failed is read
  // after the run and also makes the parse fail.
  const bool failed = yyansi_cparse() != 0;
  return failed || scanner_failed;
}

ansi_c_parsert::scopet &ansi_c_parsert::current_scope()
{
  assert(!scopes.empty());
  return scopes.back();
}

// Prefixes add up with the nesting: "f::" and then "1::" inside it give "f::1::". The name must
// not be empty at the outermost level, or declarations in the new scope would count as global.
void ansi_c_parsert::new_scope(const std::string &name)
{
  assert(!scopes.empty());
  std::string prefix = scopes.back().prefix + name;
  scopes.push_back(scopet());
  scopes.back().prefix = prefix;
}

// Searches from the innermost scope outwards, so an inner declaration hides an outer one. Tags
// share the map with other names but have "tag-" in front: tag "s" found in scope "f::" changes
// name to "f::tag-s". When nothing is found, name is left as it was.
id_classt ansi_c_parsert::lookup(std::string &name, bool tag) const
{
  const irep_idt key = tag ? "tag-" + name : name;

  for(auto it = scopes.rbegin(); it != scopes.rend(); ++it)
  {
    auto n_it = it->name_map.find(key);
    if(n_it != it->name_map.end())
    {
      name = it->prefix + key.as_string();
      return n_it->second.id_class;
    }
  }

  return ID_CLASS_UNKNOWN;
}

void ansi_c_parsert::scopet::print(std::ostream &out) const
{
  out << "Prefix: " << prefix << std::endl;
  for(const auto &entry : name_map)
    out << "  ID: " << entry.first << " CLASS: " << static_cast<int>(entry.second.id_class)
        << std::endl;
}

// Follows the declarator down to its end and puts the type there, which turns the declarator
// itself into the declared type. For "int *p" the pointer node leads to the symbol p; the symbol
// is moved to identifier and its place is taken by int.
void ansi_c_parsert::convert_declarator(irept &declarator, const typet &type, irept &identifier)
{
  irept *p = &declarator;

  while(true)
  {
    const irep_idt &id = p->id();

    if(id == "symbol")
    {
      // The symbol has to be copied out before the type overwrites its node.
      identifier = *p;
      *p = type;
      return;
    }
    else if(id.empty())
    {
      std::cout << "D: " << declarator.pretty() << std::endl;
      assert(false);
    }
    else if(id == "nil")
    {
      // A declarator without a name, as in an unnamed parameter, ends in nil, and so identifier
      // becomes nil as well.
      identifier.make_nil();
      *p = type;
      return;
    }
    else if(id == "merged_type")
    {
      typet::subtypest &subtypes = static_cast<typet &>(*p).subtypes();
      assert(!subtypes.empty());
      // The chain goes on through the last member; the ones before it stay as they are.
      p = &subtypes.back();
    }
    else
      p = &p->add("subtype");
  }
}

// Follows the subtypes down to the node that decides; a "merged_type"
// is a typedef name when any of its members leads to one. Declarator
// chains are as long as the input makes them, so the walk uses a work
// list.
id_classt ansi_c_parsert::get_class(const typet &type)
{
  const typet *t = &type;

  while(true)
  {
    const irep_idt &id = t->id();

    if(id == "typedef")
      return ID_CLASS_TYPEDEF;
    else if(id == "struct" || id == "union" || id == "c_enum")
      return ID_CLASS_TAG;
    else if(id == "merged_type")
      break;
    else if(t->find("subtype").is_nil())
      return ID_CLASS_ORDINARY;
    t = &t->subtype();
  }

  // the members of the merged type, and of merged types among them
  std::vector<const typet *> work{t};
  // From here on only a typedef makes a difference: a struct among the members ends its own chain,
  // so a merged type of "const" and a struct is ordinary and not a tag.
  while(!work.empty())
  {
    const typet *merged = work.back();
    work.pop_back();

    if(merged->find("subtypes").is_nil())
      continue;

    for(const typet &member : merged->subtypes())
    {
      for(const typet *m = &member;; m = &m->subtype())
      {
        const irep_idt &id = m->id();
        if(id == "typedef")
          return ID_CLASS_TYPEDEF;
        if(id == "struct" || id == "union" || id == "c_enum")
          break;
        if(id == "merged_type")
        {
          work.push_back(m);
          break;
        }
        if(m->find("subtype").is_nil())
          break;
      }
    }
  }

  return ID_CLASS_ORDINARY;
}

// Leaves the declared type in declarator, which the caller sees changed, and the finished
// declaration in dest, whose old content is dropped.
void ansi_c_parsert::new_declaration(const typet &type, irept &declarator, exprt &dest, bool is_tag,
                                     bool put_into_scope)
{
  irept identifier;
  convert_declarator(declarator, type, identifier);
  typet &declared_type = static_cast<typet &>(declarator);

  const irep_idt base_name = identifier.is_nil() ? irep_idt() : identifier.get("#base_name");

  const bool is_global = current_scope().prefix.empty();
  const id_classt id_class = get_class(declared_type);

  irep_idt key;
  if(is_tag)
  {
    key = "tag-" + base_name.as_string();
    declared_type.set("tag", base_name);
  }
  else
    key = base_name;

  irep_idt name;
  if(!base_name.empty())
  {
    // The full name is built even if the declaration is not entered into the scope. A tag s in
    // scope "f::" gets the key "tag-s" and the name "f::tag-s".
    name = current_scope().prefix + key.as_string();
    if(put_into_scope)
    {
      scopet::name_mapt &map = current_scope().name_map;
      // The first entry wins: a repeated declaration in the same scope does not change the class
      // that lookup returns.
      if(map.find(key) == map.end())
        map[key].id_class = id_class;
    }
  }

  ansi_c_declarationt declaration;
  declaration.add("type") = declared_type;
  declaration.set_base_name(base_name);
  declaration.set_name(name);
  if(identifier.is_nil())
    declaration.add("#location") = locationt();
  else
    declaration.add("#location") = identifier.find("#location");
  declaration.value().make_nil();
  // Being a type depends on is_tag and not on ID_CLASS_TAG, which get_class can also return for a
  // variable of struct type.
  declaration.set("is_type", is_tag || id_class == ID_CLASS_TYPEDEF);
  declaration.set("is_typedef", id_class == ID_CLASS_TYPEDEF);
  declaration.set("is_global", is_global);

  dest.swap(declaration);
}
