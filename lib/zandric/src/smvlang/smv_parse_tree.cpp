/*******************************************************************\
 The SMV parse tree.
\*******************************************************************/
#include "smv_parse_tree.h"

// Appends formulas to a module's item list and gives the item kinds their printed names; items
// keep the order in which they were added.
void smv_parse_treet::modulet::add_item(itemt::item_typet item_type, const exprt &expr,
                                        const locationt &location)
{
  // The empty item goes into the list first and is filled in place, so the formula is copied just
  // once.
  items.push_back(itemt());
  itemt &item = items.back();
  item.item_type = item_type;
  item.expr = expr;
  item.location = location;
}

std::string to_string(smv_parse_treet::modulet::itemt::item_typet item_type)
{
  switch(item_type)
  {
  case smv_parse_treet::modulet::itemt::SPEC: return "SPEC";
  case smv_parse_treet::modulet::itemt::INIT: return "INIT";
  case smv_parse_treet::modulet::itemt::TRANS: return "TRANS";
  case smv_parse_treet::modulet::itemt::DEFINE: return "DEFINE";
  case smv_parse_treet::modulet::itemt::INVAR: return "INVAR";
  case smv_parse_treet::modulet::itemt::FAIRNESS: return "FAIRNESS";
  }
  return "";
}
