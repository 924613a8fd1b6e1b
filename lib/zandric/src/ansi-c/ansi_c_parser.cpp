/*******************************************************************\
 The state of the C parser, its scopes and the declaration builder.
\*******************************************************************/
#include "ansi_c_parser.h"

#include <cassert>
#include <iostream>

ansi_c_parsert ansi_c_parser;

int yyansi_cerror(const std::string &message)
{
  ansi_c_parser.parse_error(message, yyansi_ctext==nullptr?"":yyansi_ctext);
  return 0;
}

void ansi_c_parsert::clear()
{
  parsert::clear();
  parse_tree.clear();
  tag_following=false;
  parenthesis_counter=0;
  scopes.clear();
  scopes.push_back(scopet());
}

bool ansi_c_parsert::parse()
{
  return yyansi_cparse()!=0;
}

ansi_c_parsert::scopet &ansi_c_parsert::current_scope()
{
  assert(!scopes.empty());
  return scopes.back();
}

void ansi_c_parsert::new_scope(const std::string &name)
{
  assert(!scopes.empty());
  std::string prefix=scopes.back().prefix+name;
  scopes.push_back(scopet());
  scopes.back().prefix=prefix;
}

id_classt ansi_c_parsert::lookup(std::string &name, bool tag) const
{
  const irep_idt key=tag?"tag-"+name:name;

  for(auto it=scopes.rbegin(); it!=scopes.rend(); ++it)
  {
    auto n_it=it->name_map.find(key);
    if(n_it!=it->name_map.end())
    {
      name=it->prefix+key.as_string();
      return n_it->second.id_class;
    }
  }

  return ID_CLASS_UNKNOWN;
}

void ansi_c_parsert::scopet::print(std::ostream &out) const
{
  out << "Prefix: " << prefix << std::endl;
  for(const auto &entry : name_map)
    out << "  ID: " << entry.first << " CLASS: "
        << static_cast<int>(entry.second.id_class) << std::endl;
}

void ansi_c_parsert::convert_declarator(
  irept &declarator,
  const typet &type,
  irept &identifier)
{
  irept *p=&declarator;

  while(true)
  {
    const irep_idt &id=p->id();

    if(id=="symbol")
    {
      identifier=*p;
      *p=type;
      return;
    }
    else if(id.empty())
    {
      std::cout << "D: " << declarator.pretty() << std::endl;
      assert(false);
    }
    else if(id=="nil")
    {
      identifier.make_nil();
      *p=type;
      return;
    }
    else if(id=="merged_type")
    {
      typet::subtypest &subtypes=static_cast<typet &>(*p).subtypes();
      assert(!subtypes.empty());
      p=&subtypes.back();
    }
    else
      p=&p->add("subtype");
  }
}

id_classt ansi_c_parsert::get_class(const typet &type)
{
  const irep_idt &id=type.id();

  if(id=="typedef")
    return ID_CLASS_TYPEDEF;
  else if(id=="struct" || id=="union" || id=="c_enum")
    return ID_CLASS_TAG;
  else if(id=="merged_type")
  {
    if(type.find("subtypes").is_not_nil())
      for(const auto &sub : type.subtypes())
        if(get_class(sub)==ID_CLASS_TYPEDEF)
          return ID_CLASS_TYPEDEF;
    return ID_CLASS_ORDINARY;
  }
  else if(type.find("subtype").is_nil())
    return ID_CLASS_ORDINARY;
  else
    return get_class(type.subtype());
}

void ansi_c_parsert::new_declaration(
  const typet &type,
  irept &declarator,
  exprt &dest,
  bool is_tag,
  bool put_into_scope)
{
  irept identifier;
  convert_declarator(declarator, type, identifier);
  typet &declared_type=static_cast<typet &>(declarator);

  const irep_idt base_name=
    identifier.is_nil()?irep_idt():identifier.get("#base_name");

  const bool is_global=current_scope().prefix.empty();
  const id_classt id_class=get_class(declared_type);

  irep_idt key;
  if(is_tag)
  {
    key="tag-"+base_name.as_string();
    declared_type.set("tag", base_name);
  }
  else
    key=base_name;

  irep_idt name;
  if(!base_name.empty())
  {
    name=current_scope().prefix+key.as_string();
    if(put_into_scope)
    {
      scopet::name_mapt &map=current_scope().name_map;
      if(map.find(key)==map.end())
        map[key].id_class=id_class;
    }
  }

  ansi_c_declarationt declaration;
  declaration.add("type")=declared_type;
  declaration.set_base_name(base_name);
  declaration.set_name(name);
  if(identifier.is_nil())
    declaration.add("#location")=locationt();
  else
    declaration.add("#location")=identifier.find("#location");
  declaration.value().make_nil();
  declaration.set("is_type", is_tag || id_class==ID_CLASS_TYPEDEF);
  declaration.set("is_typedef", id_class==ID_CLASS_TYPEDEF);
  declaration.set("is_global", is_global);

  dest.swap(declaration);
}
