/*******************************************************************\
 What the SMV parser read from a file: its modules, each with its
 variables, ports, enumeration names and the formulas of its
 sections. The SMV type checker reads it and adds to it while it
 instantiates submodules.
\*******************************************************************/
#ifndef ZANDRIC_SMVLANG_SMV_PARSE_TREE_H
#define ZANDRIC_SMVLANG_SMV_PARSE_TREE_H

#include <list>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include <util/dstring.h>
#include <util/expr.h>
#include <util/location.h>

class smv_parse_treet
{
public:
  class mc_vart
  {
  public:
    // how the name was introduced
    enum var_classt
    {
      UNKNOWN = 0,
      DECLARED = 1,
      DEFINED = 2,
      ARGUMENT = 3
    };
    var_classt var_class = UNKNOWN;
    // nil for a name that is only defined
    typet type = typet("bool");
    // the external name given by EXTERN, empty when none
    irep_idt identifier;
  };

  class modulet
  {
  public:
    // "smv::" followed by base_name
    irep_idt name;
    irep_idt base_name;

    class itemt
    {
    public:
      enum item_typet
      {
        SPEC = 0,
        INIT = 1,
        TRANS = 2,
        DEFINE = 3,
        INVAR = 4,
        FAIRNESS = 5
      };
      item_typet item_type = SPEC;
      // for DEFINE an "=" of the defined name and its definition
      exprt expr;
      // the section keyword's location, or nil
      locationt location;
    };

    typedef std::list<itemt> item_listt;
    item_listt items;

    // keyed by the name as written (a whole qualified text when so written)
    typedef std::unordered_map<irep_idt, mc_vart, dstring_hash> mc_varst;
    mc_varst vars;

    typedef std::unordered_set<irep_idt, dstring_hash> enum_sett;
    enum_sett enum_set;

    // declared in the file, or holding a bare formula
    bool used = false;

    std::list<irep_idt> ports;

    void add_item(itemt::item_typet item_type, const exprt &expr, const locationt &location);
  };

  typedef std::unordered_map<irep_idt, modulet, dstring_hash> modulest;
  modulest modules;

  void clear() { modules.clear(); }
  void swap(smv_parse_treet &other) { modules.swap(other.modules); }
};

// "SPEC", "INIT", "TRANS", "DEFINE", "INVAR", "FAIRNESS"; empty otherwise
std::string to_string(smv_parse_treet::modulet::itemt::item_typet item_type);

#endif
