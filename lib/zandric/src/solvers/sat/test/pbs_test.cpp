#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <testing/fresh_directory.h>
#include <testing/recording_handler.h>

#include <solvers/prop/prop_conv.h>
#include <solvers/sat/pbs_dimacs_cnf.h>

namespace
{

std::string objective(pbs_dimacs_cnft &pbs)
{
  std::ostringstream out;
  pbs.write_dimacs_pb(out);
  return out.str();
}

// a back end over the stand-in for PBS, with variables 1 to 3 and the
// clause (1 or 2)
struct pbs_fixturet
{
  pbs_fixturet()
  {
    pbs.set_message_handler(&handler);
    pbs.solver_directory = PBS_TOOL_DIR;
    x1 = pbs.new_variable();
    x2 = pbs.new_variable();
    x3 = pbs.new_variable();
    pbs.lcnf({x1, x2});
  }

  recording_handlert handler;
  pbs_dimacs_cnft pbs;
  literalt x1, x2, x3;
};

} // namespace

TEST(PbsTest, ObjectiveFileAndCommand)
{
  pbs_dimacs_cnft pbs;
  EXPECT_EQ(pbs.solver_text(), "PBS - Pseudo Boolean/CNF Solver and Optimizer");
  pbs.goal = 5;
  pbs.coefficients[literalt(3, false)] = 2;
  pbs.coefficients[literalt(4, true)] = 7;
  EXPECT_EQ(objective(pbs), "# PBType: E\n# PBGoal: 5\n# NumCoef: 2\nv3 c2\nv-4 c7\n");
  EXPECT_EQ(pbs.pbs_command(), "pbs -f temp.cnf -S 1000 -D 1 -a -a > temp.out");

  pbs.optimize = true;
  EXPECT_EQ(objective(pbs),
            "# PBType: SE\n# PBGoal: 9\n# PBObj : MIN\n# NumCoef: 2\nv3 c2\nv-4 c7\n");
  EXPECT_EQ(pbs.pbs_command(), "pbs -f temp.cnf -S 1000 -D 1 -I -a -a > temp.out");
  pbs.binary_search = true;
  EXPECT_EQ(pbs.pbs_command(), "pbs -f temp.cnf -S 1000 -D 1 -H -I -a -a > temp.out");

  pbs.maximize = true;
  EXPECT_EQ(objective(pbs),
            "# PBType: GE\n# PBGoal: 0\n# PBObj : MAX\n# NumCoef: 2\nv3 c2\nv-4 c7\n");

  // the directory is quoted for the shell, with one separator
  pbs.optimize = false;
  pbs.solver_directory = "/opt/pbs/";
  EXPECT_EQ(pbs.pbs_command(), "'/opt/pbs/'pbs -f temp.cnf -S 1000 -D 1 -a -a > temp.out");
  pbs.solver_directory = "/opt/it's; rm -rf ~";
  EXPECT_EQ(pbs.pbs_command(),
            "'/opt/it'\\''s; rm -rf ~/'pbs -f temp.cnf -S 1000 -D 1 -a -a > temp.out");
}

TEST(PbsTest, SolvesThroughThePrivateDirectory)
{
  std::string directory;
  {
    pbs_fixturet f;
    // x1 costs 2, x2 3, x3 4: a sum of 7 needs x3 and exactly one of x1, x2
    f.pbs.coefficients = {{f.x1, 2}, {f.x2, 3}, {f.x3, 4}};
    f.pbs.goal = 7;
    ASSERT_EQ(f.pbs.prop_solve(), propt::P_SATISFIABLE);
    EXPECT_EQ(f.handler.count(6, "4 variables, 1 clauses"), 1u);
    EXPECT_EQ(f.handler.count(6, "PBS checker: system is SATISFIABLE"), 1u);
    EXPECT_EQ(f.pbs.solution_value, 7);
    EXPECT_TRUE(f.pbs.l_get(f.x3).is_true());
    EXPECT_NE(f.pbs.l_get(f.x1).is_true(), f.pbs.l_get(f.x2).is_true());
    EXPECT_TRUE(f.pbs.l_get(const_literal(true)).is_true());
    EXPECT_TRUE(f.pbs.l_get(const_literal(false)).is_false());

    // all three files lie in the back end's own directory
    directory = f.pbs.working_directory();
    for(const char *name : {"temp.cnf", "temp.cnf.pb", "temp.out"})
      EXPECT_TRUE(std::filesystem::exists(directory + "/" + name)) << name;
    EXPECT_FALSE(std::filesystem::exists("temp.cnf"));

    // minimising: the clause needs x1 or x2, x1 is cheaper
    f.pbs.optimize = true;
    ASSERT_EQ(f.pbs.prop_solve(), propt::P_SATISFIABLE);
    EXPECT_EQ(f.handler.last(), "PBS checker: system is SATISFIABLE (distance 2)");
    EXPECT_TRUE(f.pbs.l_get(f.x1).is_true());
    EXPECT_TRUE(f.pbs.l_get(!f.x2).is_true());
    EXPECT_TRUE(f.pbs.l_get(f.x3).is_false());

    // maximising takes everything
    f.pbs.maximize = true;
    ASSERT_EQ(f.pbs.prop_solve(), propt::P_SATISFIABLE);
    EXPECT_EQ(f.handler.last(), "PBS checker: system is SATISFIABLE (distance 9)");

    // no assignment reaches the sum 1
    f.pbs.optimize = false;
    f.pbs.goal = 1;
    EXPECT_EQ(f.pbs.prop_solve(), propt::P_UNSATISFIABLE);
    EXPECT_EQ(f.handler.count(6, "PBS checker: system is UNSATISFIABLE"), 1u);
  }
  // the directory goes with the back end
  EXPECT_FALSE(std::filesystem::exists(directory));
}

// a back end over a solver that runs the given shell script in place of
// PBS
struct canned_pbst: pbs_fixturet
{
  canned_pbst() { pbs.solver_directory = tool.path; }

  propt::resultt solve(const std::string &script)
  {
    {
      std::ofstream out(tool / "pbs");
      out << "#!/bin/sh\n" << script << "\n";
    }
    std::filesystem::permissions(tool / "pbs", std::filesystem::perms::owner_all);
    return pbs.prop_solve();
  }

  fresh_directoryt tool;
};

// A run that gives no answer is an error, never "unsatisfiable": PBS ends
// with status 0 after its answers, so another status or a signal voids even
// a complete report, and an empty or unreadable report says nothing.
TEST(PbsTest, FailedRunsAreErrors)
{
  const std::string report = "printf 'Variable Assignments Satisfying CNF Formula:\\n1 2 3 0\\n'";
  const struct
  {
    const char *name;
    std::string script;
    const char *message;
  } cases[] = {
    {"exit status", report + "; exit 3", "PBS gave no answer (exit status 3)"},
    {"signal", report + "; kill -9 $$", "PBS gave no answer (exit status 137)"},
    {"empty report", "exit 0", "Unable to read SAT results!\n"},
    {"no report", "rm -f temp.out", "Unable to read SAT results!\n"},
    // the report is a directory: it opens, but nothing can be read
    {"unreadable report", "rm -f temp.out; mkdir temp.out", "Unable to read SAT results!\n"},
  };
  for(const auto &c : cases)
  {
    canned_pbst f;
    EXPECT_EQ(f.solve(c.script), propt::P_ERROR) << c.name;
    EXPECT_EQ(f.handler.count(1, c.message), 1u) << c.name;
    EXPECT_EQ(f.handler.count(6, "PBS checker: system is UNSATISFIABLE"), 0u) << c.name;
    EXPECT_EQ(f.handler.messages.size(), 2u) << c.name; // the counts, then the failure

    // and a decision procedure over the back end answers with its error
    prop_convt conv(f.pbs);
    EXPECT_EQ(conv.dec_solve(), decision_proceduret::D_ERROR) << c.name;
  }

  // no solver program: the shell's status 127
  canned_pbst f;
  EXPECT_EQ(f.pbs.prop_solve(), propt::P_ERROR);
  EXPECT_EQ(f.handler.count(1, "PBS gave no answer (exit status 127)"), 1u);
}

TEST(PbsTest, ReportsRead)
{
  // a solver that writes a fixed report
  canned_pbst f;
  auto canned = [&](const std::string &script) { return f.solve(script); };

  // more numbers than variables: the first four are read, 0 and negative
  // numbers not kept
  f.pbs.optimize = true;
  EXPECT_EQ(canned("printf 'Variable Assignments Satisfying CNF Formula:\\n-1 2 0 -3 4\\n"
                   "SAT - All implied a b c d e f g 12\\n'"),
            propt::P_SATISFIABLE);
  EXPECT_EQ(f.pbs.true_variables, (std::set<int>{2}));
  EXPECT_EQ(f.pbs.solution_value, 12);
  EXPECT_TRUE(f.pbs.l_get(f.x3).is_false());

  // a time-out after the assignment: satisfiable with a warning
  EXPECT_EQ(canned("printf 'Variable Assignments Satisfying CNF Formula:\\n1 2 3 0\\n"
                   "Optimal Soln is 4 time out\\nOptimal Soln is 5\\n'"),
            propt::P_SATISFIABLE);
  EXPECT_EQ(f.handler.count(6, "WARNING:  TIMED OUT.  SOLUTION MAY BE INCORRECT.\n"), 1u);
  EXPECT_EQ(f.pbs.solution_value, -1);

  // a report without an assignment; a field that is no number
  EXPECT_EQ(canned("echo 'SAT... Solution is x'"), propt::P_UNSATISFIABLE);
  EXPECT_EQ(f.pbs.solution_value, -1);
}
