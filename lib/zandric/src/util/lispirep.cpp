#include "lispirep.h"

#include <unordered_map>

#include "irep.h"

// Both conversions and the text form walk with explicit work lists, so
// the depth of a tree does not matter.

static lispexprt lisp_string(const std::string &s)
{
  lispexprt l;
  l.kind = lispexprt::LISP_STRING;
  l.value = s;
  return l;
}

void irep2lisp(const irept &src, lispexprt &dest)
{
  std::vector<std::pair<const irept *, lispexprt *>> work{{&src, &dest}};
  std::vector<const irept *> children;

  while(!work.empty())
  {
    const irept &tree = *work.back().first;
    lispexprt &list = *work.back().second;
    work.pop_back();

    list.children.clear();
    list.value.clear();
    list.kind = lispexprt::LISP_LIST;

    // the elements are all made before any list among them is filled,
    // so the pointers into list.children stay valid
    const std::size_t count =
      2 + 2 * (tree.get_sub().size() + tree.get_named_sub().size() + tree.get_comments().size());
    list.children.reserve(count);
    list.children.push_back(lisp_string(tree.id_string()));

    children.clear();
    for(const irept &child : tree.get_sub())
    {
      list.children.push_back(lisp_string(""));
      list.children.emplace_back();
      children.push_back(&child);
    }

    for(const irept::named_subt *m : {&tree.get_named_sub(), &tree.get_comments()})
      for(const auto &entry : *m)
      {
        list.children.push_back(lisp_string(entry.first.as_string()));
        list.children.emplace_back();
        children.push_back(&entry.second);
      }

    lispexprt nil;
    nil.kind = lispexprt::LISP_SYMBOL;
    nil.value = "nil";
    list.children.push_back(nil);

    for(std::size_t i = 0; i < children.size(); i++)
      work.emplace_back(children[i], &list.children[2 + 2 * i]);
  }
}

void lisp2irep(const lispexprt &src, irept &dest)
{
  std::vector<std::pair<const lispexprt *, irept *>> work{{&src, &dest}};

  while(!work.empty())
  {
    const lispexprt &list = *work.back().first;
    irept &tree = *work.back().second;
    work.pop_back();

    tree.make_nil();

    if(list.kind != lispexprt::LISP_LIST || list.children.empty())
      continue;

    tree.id(list.children[0].value);

    // Every child gets its place first and is converted afterwards: the
    // places in the list of children are taken once the list is
    // complete, and a name given twice keeps its last value.
    std::vector<const lispexprt *> sub_values;
    std::vector<std::pair<irept *, const lispexprt *>> named_values;
    std::unordered_map<irept *, std::size_t> named_index;

    for(std::size_t i = 1; i < list.children.size(); i++)
    {
      const lispexprt &label = list.children[i];
      if(label.is_nil())
        continue; // the tail
      if(i + 1 >= list.children.size())
        break; // a label without a value
      const lispexprt &value = list.children[++i];

      irept child;
      if(label.value.empty())
      {
        tree.move_to_sub(child);
        sub_values.push_back(&value);
      }
      else
      {
        tree.move_to_named_sub(label.value, child);
        irept *place = &tree.add(label.value);
        auto known = named_index.insert({place, named_values.size()});
        if(known.second)
          named_values.emplace_back(place, &value);
        else
          named_values[known.first->second].second = &value;
      }
    }

    irept::subt &sub = tree.get_sub();
    for(std::size_t i = 0; i < sub_values.size(); i++)
      work.emplace_back(sub_values[i], &sub[i]);
    for(const auto &named : named_values)
      work.emplace_back(named.second, named.first);
  }
}

void irep2lisp_text(const irept &src, std::string &dest)
{
  // a step either writes a tree, or the label before a child, or closes
  // a tree's list
  struct stept
  {
    const irept *tree;
    const std::string *label;
  };
  std::vector<stept> steps{{&src, nullptr}};

  while(!steps.empty())
  {
    const stept step = steps.back();
    steps.pop_back();

    if(step.label != nullptr)
    {
      dest += " \"";
      dest += escape(*step.label);
      dest += "\" ";
      continue;
    }

    if(step.tree == nullptr)
    {
      dest += ')';
      continue;
    }

    const irept &tree = *step.tree;
    dest += "(\"";
    dest += escape(tree.id_string());
    dest += '"';

    // pushed in reverse, so that they are written in order
    steps.push_back({nullptr, nullptr});
    static const std::string unnamed;

    std::vector<stept> children;
    for(const irept &child : tree.get_sub())
    {
      children.push_back({nullptr, &unnamed});
      children.push_back({&child, nullptr});
    }
    for(const irept::named_subt *m : {&tree.get_named_sub(), &tree.get_comments()})
      for(const auto &entry : *m)
      {
        children.push_back({nullptr, &entry.first.as_string()});
        children.push_back({&entry.second, nullptr});
      }

    steps.insert(steps.end(), children.rbegin(), children.rend());
  }
}
