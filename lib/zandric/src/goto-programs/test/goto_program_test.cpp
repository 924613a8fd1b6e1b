// The goto-program model: successors, incoming edges, numbering, editing,
// copying, the program text, an instance with a payload of its own, and
// the local-variable sets of instructions.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <sstream>

#include <util/context.h>
#include <util/std_expr.h>

#include <goto-programs/goto_functions.h>

#include <testing/stub_language.h>

namespace
{

typedef goto_programt::targett targett;

// The registration object lives until the text has been built, because guards and statements are
// printed while output runs. The context stays empty, so a guard made by condition("c") is printed
// by its identifier, as c.
std::string listing(const goto_programt &p)
{
  // guards and statements are printed by the test language
  const stub_language_registrationt stub_language;
  contextt context;
  namespacet ns(context);
  std::ostringstream out;
  p.output(ns, "", out);
  return out.str();
}

exprt condition(const char *name)
{
  return symbol_exprt(name, bool_typet());
}

// Both number_locations and compute_incoming_edges must have run before. Sorting makes the result
// independent of the order in which the edges are kept, so a test can compare it with a plain
// list.
std::vector<unsigned> incoming(goto_programt::const_targett it)
{
  std::vector<unsigned> r;
  for(const auto &e : it->incoming_edges)
    r.push_back(e->location_number);
  std::sort(r.begin(), r.end());
  return r;
}

// SKIP gets number 1 from the jump back to it and GOTO gets 2 from the fall-through out of SKIP.
// END_FUNCTION has no number, since the GOTO keeps its default true guard and never reaches the
// next instruction.
TEST(GotoProgram, ListingOfSkipGotoEnd)
{
  goto_programt p;
  targett skip = p.add_instruction(SKIP);
  targett jump = p.add_instruction(GOTO);
  jump->targets.push_back(skip);
  p.add_instruction(END_FUNCTION);

  // The edges come first, because number_targets looks at them to decide which instructions get a
  // number.
  p.compute_incoming_edges();
  p.number_targets();
  p.number_locations();

  EXPECT_EQ(listing(p),
            "        // 0 no location\n"
            "     1: SKIP\n"
            "        // 1 no location\n"
            "     2: GOTO 1\n"
            "        // 2 no location\n"
            "        END_FUNCTION\n");
}

// The edges by location number are 0 to 1, 1 to 0, 2 to 3 and 5, 3 to 6, and 5 to 4 and 6; the
// instructions at 4 and 6 have no successors. The expectations read this table backwards.
TEST(GotoProgram, SuccessorRule)
{
  goto_programt p;
  targett i0 = p.add_instruction(ASSIGN);
  targett i1 = p.add_instruction(GOTO);   // guard true: only its target
  targett i2 = p.add_instruction(GOTO);   // guarded: target and next
  targett i3 = p.add_instruction(RETURN); // the last instruction only
  targett i4 = p.add_instruction(END_THREAD);
  targett i5 = p.add_instruction(START_THREAD);
  targett i6 = p.add_instruction(END_FUNCTION);
  i1->targets.push_back(i0);
  i2->guard = condition("c");
  i2->targets.push_back(i5);
  i5->targets.push_back(i4);
  p.number_locations();
  p.compute_incoming_edges();

  EXPECT_EQ(incoming(i0), (std::vector<unsigned>{1}));
  EXPECT_EQ(incoming(i1), (std::vector<unsigned>{0}));
  // Location 2 follows an unconditional GOTO and is no target, so nothing enters it. Likewise
  // location 4 is entered only from 5, because the RETURN before it goes straight to the end.
  EXPECT_EQ(incoming(i2), (std::vector<unsigned>{}));
  EXPECT_EQ(incoming(i3), (std::vector<unsigned>{2}));
  EXPECT_EQ(incoming(i4), (std::vector<unsigned>{5}));
  EXPECT_EQ(incoming(i5), (std::vector<unsigned>{2}));
  EXPECT_EQ(incoming(i6), (std::vector<unsigned>{3, 5}));

  // only instructions with incoming edges are numbered, from 1
  p.number_targets();
  // Numbers count up in program order over the instructions that are entered: locations 0 and 1
  // get 1 and 2, location 2 is passed over with 0, and locations 3 to 6 get 3 to 6.
  EXPECT_EQ(i0->target_number, 1u);
  EXPECT_EQ(i2->target_number, 0u);
  EXPECT_EQ(i3->target_number, 3u);
  EXPECT_EQ(i6->target_number, 6u);
}

TEST(GotoProgram, TypeNames)
{
  std::ostringstream out;
  // The value 16 has no name, so the stream operator prints a question mark. Listing an
  // instruction of that type throws instead, which ListingOfEveryPlainType checks.
  out << GOTO << " " << FUNCTION_CALL << " " << NO_INSTRUCTION_TYPE << " "
      << static_cast<goto_program_instruction_typet>(16);
  EXPECT_EQ(out.str(), "GOTO FUNCTION_CALL NO_INSTRUCTION_TYPE ?");
}

// The program goes from ASSIGN, END_FUNCTION, GOTO to ASSERT c1, ASSERT c2, ASSIGN, END_FUNCTION,
// GOTO. Iterators and jumps to the insertion point stay valid and now mean the first inserted
// instruction, so whoever jumped to the ASSIGN runs the inserted checks first.
TEST(GotoProgram, InsertSwapKeepsJumpsAndLabels)
{
  goto_programt p;
  targett a = p.add_instruction(ASSIGN);
  a->code = code_assignt(symbol_exprt("x", bool_typet()), true_exprt());
  a->labels.push_back("l1");
  targett end = p.add_instruction(END_FUNCTION);
  targett back = p.add_instruction(GOTO);
  back->targets.push_back(a);

  goto_programt other;
  other.add_instruction(ASSERT)->guard = condition("c1");
  other.add_instruction(ASSERT)->guard = condition("c2");

  goto_programt empty;
  // Inserting an empty program must leave everything as it was; there is no first instruction to
  // swap with.
  p.insert_swap(a, empty);
  ASSERT_EQ(p.instructions.size(), 3u);

  p.insert_swap(a, other);
  EXPECT_TRUE(other.instructions.empty());
  ASSERT_EQ(p.instructions.size(), 5u);

  // a designates the first inserted instruction, which keeps the label and
  // the jump; the former content follows the inserted ones
  EXPECT_TRUE(a->is_assert());
  EXPECT_EQ(a->guard, condition("c1"));
  EXPECT_EQ(a->labels, goto_programt::labelst{"l1"});
  EXPECT_EQ(back->targets.front(), a);
  targett n = std::next(a);
  EXPECT_EQ(n->guard, condition("c2"));
  n++;
  EXPECT_TRUE(n->is_assign());
  EXPECT_TRUE(n->labels.empty());
  EXPECT_EQ(std::next(n), end);
}

TEST(GotoProgram, MakeAssertionKeepsCommentAndLabels)
{
  goto_programt p;
  targett i = p.add_instruction(GOTO);
  // The instruction jumps to itself, so a target that survived make_assertion would give it an
  // incoming edge and a target number in the listing below.
  i->targets.push_back(i);
  i->location.id("");
  i->location.set_comment("division by zero");
  i->location.set_line(3u);
  i->labels.push_back("l");
  i->make_assertion(condition("c"));
  EXPECT_TRUE(i->targets.empty());
  EXPECT_TRUE(i->code.is_nil());
  EXPECT_EQ(i->labels.size(), 1u);
  p.update();
  EXPECT_EQ(listing(p),
            "        // 0 line 3\n"
            "        // Labels: l\n"
            "        ASSERT c // division by zero\n");
}

TEST(GotoProgram, ListingOfGuardsAndStatements)
{
  goto_programt p;
  targett a = p.add_instruction(ASSIGN);
  a->code = code_assignt(symbol_exprt("x", bool_typet()), condition("y"));
  targett j = p.add_instruction(GOTO);
  j->guard = condition("c");
  // With two targets the listing separates the numbers by a comma. The jump is its own second
  // target, and the ASSUME gets number 3 by falling through, as the guard is not constantly true.
  j->targets.push_back(a);
  j->targets.push_back(j);
  p.add_instruction(ASSUME)->guard = condition("d");
  p.update();
  EXPECT_EQ(listing(p),
            "        // 0 no location\n"
            "     1: assign(x, y)\n"
            "        // 1 no location\n"
            "     2: IF c THEN GOTO 1, 2\n"
            "        // 2 no location\n"
            "     3: ASSUME d\n");
}

TEST(GotoProgram, ListingOfEveryPlainType)
{
  goto_programt p;
  p.add_instruction(NO_INSTRUCTION_TYPE);
  targett sync = p.add_instruction(SYNC);
  sync->event = "e";
  sync->local_variables.insert("v");
  targett start = p.add_instruction(START_THREAD);
  p.add_instruction(END_THREAD);
  // END_THREAD has no successor, so LOCATION owes its number 4 only to being the target of
  // START_THREAD. The first instruction is entered from nowhere and is listed without a number.
  targett loc = p.add_instruction(LOCATION);
  start->targets.push_back(loc);
  p.add_instruction(ATOMIC_BEGIN);
  p.add_instruction(ATOMIC_END);
  targett jump = p.add_instruction(GOTO); // no targets: "GOTO " and nothing
  (void)jump;
  p.update();

  EXPECT_EQ(listing(p),
            "        // 0 no location\n"
            "        NO INSTRUCTION TYPE SET\n"
            "        // 1 no location\n"
            "        // Variables: v\n"
            "     1: SYNC e\n"
            "        // 2 no location\n"
            "     2: START THREAD 4\n"
            "        // 3 no location\n"
            "     3: END THREAD\n"
            "        // 4 no location\n"
            "     4: LOCATION\n"
            "        // 5 no location\n"
            "     5: ATOMIC_BEGIN\n"
            "        // 6 no location\n"
            "     6: ATOMIC_END\n"
            "        // 7 no location\n"
            "     7: GOTO \n");

  // The type is changed after update, so the exception comes from printing and not from the
  // numbering.
  p.instructions.front().type = static_cast<goto_program_instruction_typet>(16);
  EXPECT_THROW(listing(p), const char *);
}

// The iterators in a copied GOTO have to point into the copy; pointing into p would tie q to the
// lifetime and edits of p.
TEST(GotoProgram, CopyFromMapsTargets)
{
  goto_programt p;
  targett a = p.add_instruction(SKIP);
  targett j = p.add_instruction(GOTO);
  j->targets.push_back(a);
  j->guard = condition("c");
  p.add_instruction(END_FUNCTION);
  p.number_locations();

  goto_programt q;
  q.copy_from(p);
  ASSERT_EQ(q.instructions.size(), 3u);
  targett qj = std::next(q.instructions.begin());
  EXPECT_EQ(qj->targets.front(), q.instructions.begin());
  EXPECT_EQ(qj->guard, condition("c"));
  EXPECT_EQ(qj->location_number, 1u);
  // Edges and target numbers were never computed for p, so copy_from has to work them out for q
  // itself.
  EXPECT_EQ(q.instructions.begin()->incoming_edges.size(), 1u);
  EXPECT_EQ(q.instructions.begin()->target_number, 1u);

  // a target outside the source cannot be mapped
  goto_programt outside;
  targett o = outside.add_instruction(GOTO);
  o->targets.push_back(a);
  goto_programt r;
  EXPECT_THROW(r.copy_from(outside), const char *);
}

// An abstract program keeps a payload that the template only constructs,
// copies and destroys.
struct payloadt
{
  // Counts the payloads that exist now. Each constructor adds one and the destructor takes one
  // away, while assignment leaves the count alone because no object begins or ends. The declared
  // copy constructor suppresses an implicit move, so moved payloads are counted too.
  static int live;
  int a = 0, b = 0;
  payloadt() { live++; }
  payloadt(const payloadt &o): a(o.a), b(o.b) { live++; }
  payloadt &operator=(const payloadt &) = default;
  ~payloadt() { live--; }
};
int payloadt::live = 0;

class payload_programt: public goto_program_templatet<payloadt, exprt>
{
public:
  std::ostream &output_instruction(const namespacet &, const irep_idt &, std::ostream &out,
                                   const_targett) const override
  {
    return out;
  }
};

// After the insertion p holds ASSIGN with b = 3, SKIP with a = 7 and the GOTO, and other is empty.
// The inner block ends all three programs before the count is checked for zero.
TEST(GotoProgram, OtherPayload)
{
  {
    payload_programt p;
    auto a = p.add_instruction(SKIP);
    a->code.a = 7;
    auto g = p.add_instruction(GOTO);
    g->targets.push_back(a);
    payload_programt other;
    other.add_instruction(ASSIGN)->code.b = 3;
    p.insert_swap(a, other);
    payload_programt q;
    q.copy_from(p);
    EXPECT_EQ(q.instructions.size(), 3u);
    EXPECT_EQ(q.instructions.front().code.b, 3);
    EXPECT_EQ(std::next(q.instructions.begin())->code.a, 7);
    EXPECT_TRUE(q.instructions.front().guard.is_true());
    // Three payloads in p and three in q; insert_swap must have left none behind in other.
    EXPECT_EQ(payloadt::live, 6);
  }
  EXPECT_EQ(payloadt::live, 0);
}

TEST(GotoFunctions, TableHoldsEmptyBodies)
{
  goto_functionst f;
  f.function_map["c::main"].body.add_instruction(END_FUNCTION);
  // Looking up a new name creates its entry, with a code type and no available body. The output
  // passes over such an entry, so only c::main appears in the text.
  f.function_map["c::f"];
  EXPECT_EQ(f.function_map["c::f"].type.id(), "code");
  EXPECT_FALSE(f.function_map["c::f"].body_available);
  f.function_map["c::main"].body_available = true;
  std::string text;
  {
    contextt context;
    namespacet ns(context);
    std::ostringstream out;
    f.function_map["c::main"].body.update();
    f.output(ns, out);
    text = out.str();
  }
  EXPECT_EQ(text,
            "////\n//// Function: c::main\n////\n\n"
            "        // 0 no location\n        END_FUNCTION\n");
}

// Adding names to the sets of a program that grow, shrink, repeat and
// jump to unrelated sets, small and large (the large ones are followed by
// their changes): every instruction gets its own set and the names.
// Names that leave an instruction's set and that `names` holds stay.
TEST(LocalVariables, AddedNamesAndTheChangesBetweenSets)
{
  // Since 37 and 200 have no common factor, the 200 names are distinct but arrive scrambled: 0,
  // 37, 74, 111, 148, 185, 22 and so on. Their interning order therefore differs from the order of
  // their numbers.
  std::vector<irep_idt> pool;
  for(int i = 0; i < 200; i++)
    pool.push_back("local_variables_test::" + std::to_string((i * 37) % 200));

  // The fixed seed makes every run build the same programs, so a failing instruction number can be
  // reproduced.
  std::mt19937 random(11);
  for(const std::size_t names_size : {3, 40, 150})
  {
    goto_programt::local_variablest names;
    // Steps of 3 through 200 names do not repeat within 150 draws, so `names` holds exactly
    // names_size entries.
    for(std::size_t i = 0; i < names_size; i++)
      names.insert(pool[(i * 3) % pool.size()]);

    goto_programt program;
    std::vector<std::set<irep_idt>> own;
    // Kept across the steps, so that neighbouring instructions usually differ by a few names. Half
    // of the cases, 3 to 5, add names, and only case 0 starts afresh.
    goto_programt::local_variablest set;
    for(int step = 0; step < 400; step++)
    {
      switch(random() % 6)
      {
      case 0: // an unrelated set
        set.clear();
        // Between 0 and 79 draws, with repeats possible, so the new set can also be empty.
        for(unsigned k = random() % 80; k > 0; k--)
          set.insert(pool[random() % pool.size()]);
        break;
      case 1: // names leave, some of them in `names`
        for(unsigned k = 1 + random() % 3; k > 0 && !set.empty(); k--)
          set.erase(pool[random() % pool.size()]);
        break;
      case 2: break; // the same set again
      default:
        for(unsigned k = 1 + random() % 2; k > 0; k--)
          set.insert(pool[random() % pool.size()]);
      }
      program.add_instruction(SKIP)->local_variables = set;
      // The original names are saved before add_local_variables changes the instructions in place.
      own.emplace_back(set.begin(), set.end());
    }

    add_local_variables(program, names);

    std::size_t n = 0;
    for(const auto &i : program.instructions)
    {
      std::set<irep_idt> expected = own[n];
      expected.insert(names.begin(), names.end());
      ASSERT_EQ(std::set<irep_idt>(i.local_variables.begin(), i.local_variables.end()), expected)
        << "instruction " << n << ", " << names_size << " names";
      n++;
    }
  }
}

// The changes from set to set, and the names of each set that a test
// selects (asked once per name), over sets that grow, shrink and jump.
TEST(LocalVariables, ChangesAndSelectedNames)
{
  // Declared before `changes`, whose test refers to it and counts its calls here.
  std::map<irep_idt, int> asked;
  local_variable_changest changes(
    [&](const irep_idt &name)
    {
      asked[name]++;
      return name.as_string().front() == 'p';
    });

  // The steps cover a start from nothing, growth, a repeat, a name leaving, an emptied set, and p1
  // coming back. Only `added` reports arrivals; the departure of p1 in the fourth set shows in
  // `selected` alone.
  const std::vector<std::vector<const char *>> sets = {
    {"p1", "x"}, {"p1", "x", "p2"}, {"p1", "x", "p2"}, {"x", "p2"}, {}, {"q", "p1"}, {"p3"}};
  const std::vector<std::vector<const char *>> added = {{"p1", "x"}, {"p2"},      {},    {},
                                                        {},          {"q", "p1"}, {"p3"}};
  const std::vector<std::vector<const char *>> selected = {
    {"p1"}, {"p1", "p2"}, {"p1", "p2"}, {"p2"}, {}, {"p1"}, {"p3"}};
  for(std::size_t k = 0; k < sets.size(); k++)
  {
    goto_programt::local_variablest set;
    for(const char *name : sets[k])
      set.insert(name);
    // Each call compares with the set of the call before, so the sets must be passed in order.
    changes.next(set);
    // the sets order names by their interned numbers
    std::set<irep_idt> got(changes.added().begin(), changes.added().end());
    // Equal sizes show that no name is reported twice, which the comparison of sets would hide.
    EXPECT_EQ(changes.added().size(), got.size());
    EXPECT_EQ(got, std::set<irep_idt>(added[k].begin(), added[k].end())) << "set " << k;
    EXPECT_EQ(std::set<irep_idt>(changes.selected().begin(), changes.selected().end()),
              std::set<irep_idt>(selected[k].begin(), selected[k].end()))
      << "set " << k;
  }
  // p1 leaves and returns later, yet it may be asked only once, so the answer has to be remembered
  // beyond the sets that hold the name.
  for(const auto &a : asked)
    EXPECT_EQ(a.second, 1) << a.first;
}

} // namespace
