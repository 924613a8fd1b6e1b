#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>

#include <util/tempfile.h>
#include <testing/fresh_directory.h>
#include <testing/recording_handler.h>

#include <solvers/prop/prop_conv.h>
#include <solvers/qbf/qbf_qube.h>
#include <solvers/qbf/qbf_qube_core.h>
#include <solvers/qbf/qbf_quantor.h>
#include <solvers/qbf/qbf_skizzo.h>

namespace
{

typedef qdimacs_cnft::quantifiert quantifiert;

// Puts the stand-ins for the solvers (wrappers around depqbf) first on
// the search path, and before them, on request, a directory of canned
// solvers.
class QbfTest: public ::testing::Test
{
protected:
  void SetUp() override
  {
    old_path = std::getenv("PATH");
    set_path(QBF_WRAPPER_DIR);
  }

  void TearDown() override
  {
    setenv("PATH", old_path.c_str(), 1);
    canned_dir.reset();
  }

  void set_path(const std::string &first) { setenv("PATH", (first + ":" + old_path).c_str(), 1); }

  // a solver named name that runs the shell text script
  void canned(const std::string &name, const std::string &script)
  {
    if(!canned_dir)
    {
      canned_dir.emplace();
      set_path(canned_dir->path + ":" + QBF_WRAPPER_DIR);
    }
    const std::string file = *canned_dir / name;
    {
      std::ofstream out(file);
      out << "#!/bin/sh\n" << script << "\n";
    }
    std::filesystem::permissions(file, std::filesystem::perms::owner_all);
  }

  // exists 1, for all 2: (1 or 2) and (1 or not 2), true with 1 true;
  // with negate, (1 or 2) and (not 1 or 2), false
  static void formula(qdimacs_cnft &q, bool negate = false)
  {
    const literalt x1 = q.new_variable(), x2 = q.new_variable();
    q.add_quantifier(quantifiert::EXISTENTIAL, x1);
    q.add_quantifier(quantifiert::UNIVERSAL, x2);
    q.lcnf({x1, x2});
    q.lcnf({x1 ^ negate, !x2});
  }

  // decides the true and the false formula with a fresh back end each
  template<class T> void true_and_false(const std::string &verdict_prefix)
  {
    for(bool negate : {false, true})
    {
      recording_handlert handler;
      std::string directory;
      {
        T solver;
        solver.set_message_handler(&handler);
        formula(solver, negate);
        EXPECT_EQ(solver.prop_solve(), negate ? propt::P_UNSATISFIABLE : propt::P_SATISFIABLE);
        if(!negate)
          EXPECT_EQ(handler.last(), verdict_prefix + "TRUE");
        else
          EXPECT_EQ(handler.last(), verdict_prefix + "FALSE");
        EXPECT_EQ(handler.messages.back().level, 6u);
        EXPECT_EQ(handler.count(6, verdict_prefix + "3 variables, 2 clauses"), 1u);
        directory = solver.working_directory();
        EXPECT_FALSE(directory.empty());
        EXPECT_TRUE(std::filesystem::exists(directory));
      }
      EXPECT_FALSE(std::filesystem::exists(directory));
    }
  }

  std::string old_path;
  std::optional<fresh_directoryt> canned_dir;
};

} // namespace

TEST_F(QbfTest, TrueAndFalseFormulas)
{
  true_and_false<qbf_quantort>("Quantor: ");
  true_and_false<qbf_skizzot>("Skizzo: ");
  true_and_false<qbf_qubet>("QuBE: ");
  true_and_false<qbf_qube_coret>("QuBE: ");

  // nothing lands in the working directory of the process
  for(const char *name : {"quantor.qdimacs", "quantor.out", "sKizzo.qdimacs", "qube.qdimacs"})
    EXPECT_FALSE(std::filesystem::exists(name)) << name;
}

TEST_F(QbfTest, AssignmentsReadBack)
{
  qbf_quantort quantor;
  formula(quantor);
  ASSERT_EQ(quantor.prop_solve(), propt::P_SATISFIABLE);
  EXPECT_TRUE(quantor.l_get(literalt(1, false)).is_true());
  EXPECT_TRUE(quantor.l_get(literalt(1, true)).is_false());
  EXPECT_TRUE(quantor.l_get(literalt(2, false)).is_unknown());

  qbf_skizzot skizzo;
  formula(skizzo);
  ASSERT_EQ(skizzo.prop_solve(), propt::P_SATISFIABLE);
  EXPECT_TRUE(skizzo.l_get(literalt(1, false)).is_true());
  EXPECT_TRUE(std::filesystem::exists(skizzo.working_directory() + "/sKizzo.qdimacs.qdc"));

  qbf_qube_coret qube;
  formula(qube);
  ASSERT_EQ(qube.prop_solve(), propt::P_SATISFIABLE);
  EXPECT_TRUE(qube.l_get(literalt(1, false)).is_true());
  EXPECT_EQ(std::string(qube.solver_text()), "QuBE w/ toplevel assignments");
  // after a verdict the formula and the output are deleted
  EXPECT_FALSE(std::filesystem::exists(qube.working_directory() + "/qube.out"));
  EXPECT_FALSE(std::filesystem::exists(qube.working_directory() + "/qube.qdimacs"));
}

TEST_F(QbfTest, FormulasWithoutClauses)
{
  // sKizzo and both QuBE back ends answer true and run nothing
  qbf_skizzot skizzo;
  qbf_qubet qube;
  qbf_qube_coret qube_core;
  for(qdimacs_cnft *q : std::initializer_list<qdimacs_cnft *>{&skizzo, &qube, &qube_core})
  {
    recording_handlert handler;
    q->set_message_handler(&handler);
    q->add_quantifier(quantifiert::EXISTENTIAL, q->new_variable());
    EXPECT_EQ(q->prop_solve(), propt::P_SATISFIABLE);
    EXPECT_TRUE(handler.messages.empty());
  }
  EXPECT_TRUE(skizzo.working_directory().empty());
  EXPECT_TRUE(qube.working_directory().empty());
  EXPECT_TRUE(qube_core.working_directory().empty());

  // Quantor runs all the same
  canned("quantor", "touch ran; echo 's TRUE' > quantor.out");
  qbf_quantort quantor;
  EXPECT_EQ(quantor.prop_solve(), propt::P_SATISFIABLE);
  EXPECT_TRUE(std::filesystem::exists(quantor.working_directory() + "/ran"));
}

TEST_F(QbfTest, CannedReplies)
{
  recording_handlert handler;

  // no verdict: an error, also for the decision procedure
  canned("QuBE", "echo 's cnf 1 3 2'");
  qbf_qubet qube;
  formula(qube);
  qube.set_message_handler(&handler);
  EXPECT_EQ(qube.prop_solve(), propt::P_ERROR);
  EXPECT_EQ(handler.count(1, "QuBE failed: unknown result"), 1u);
  canned("QuBE", "true");
  prop_convt conv(qube);
  EXPECT_EQ(conv.dec_solve(), decision_proceduret::D_ERROR);

  canned("sKizzo", "echo 's cnf 1'; echo 's cnf -1'");
  qbf_skizzot skizzo;
  formula(skizzo);
  skizzo.set_message_handler(&handler);
  EXPECT_EQ(skizzo.prop_solve(), propt::P_ERROR);
  EXPECT_EQ(handler.count(1, "Skizzo failed: unknown result"), 1u);

  // Quantor: "s cnf 0" holds neither UNSAT nor FALSE; the values stop at 0
  canned("quantor", "printf 's cnf 0\\nv 1 -2 0 3\\n' > quantor.out");
  qbf_quantort quantor;
  formula(quantor);
  EXPECT_EQ(quantor.prop_solve(), propt::P_SATISFIABLE);
  EXPECT_TRUE(quantor.l_get(literalt(1, false)).is_true());
  EXPECT_TRUE(quantor.l_get(literalt(2, true)).is_true());
  EXPECT_TRUE(quantor.l_get(literalt(3, false)).is_unknown());
  // values of earlier solves stay
  canned("quantor", "printf 's UNSAT\\nV 3 0\\n' > quantor.out");
  EXPECT_EQ(quantor.prop_solve(), propt::P_UNSATISFIABLE);
  EXPECT_TRUE(quantor.l_get(literalt(1, false)).is_true());
  EXPECT_TRUE(quantor.l_get(literalt(3, false)).is_true());
  // a solver that answers nothing: the last answer is not read again
  canned("quantor", "true");
  EXPECT_EQ(quantor.prop_solve(), propt::P_ERROR);

  // QuBE with assignments
  canned("QuBE", "printf 'V -4\\ns cnf 0\\nV 9\\n'");
  qbf_qube_coret core;
  formula(core);
  EXPECT_EQ(core.prop_solve(), propt::P_UNSATISFIABLE);
  EXPECT_TRUE(core.l_get(literalt(4, false)).is_false());
  EXPECT_EQ(std::string(
              [&]
              {
                try
                {
                  core.l_get(literalt(9, false));
                }
                catch(const char *e)
                {
                  return e;
                }
                return "";
              }()),
            "Missing toplevel assignment from QuBE");
  EXPECT_THROW(core.m_get(literalt(4, false)), const char *);
  EXPECT_THROW(core.f_get(literalt(4, false)), const char *);
  EXPECT_THROW(core.is_in_core(literalt(4, false)), const char *);
  canned("QuBE", "echo V");
  EXPECT_THROW(core.prop_solve(), std::out_of_range);
}
