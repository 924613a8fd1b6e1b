# How long the slowest tests ran, in seconds (one run of ctest on a
# busy machine; only their order matters). velmira_tests gives each its COST,
# so that ctest starts them first: on two cores a long test started last
# would leave one core idle to the end. Once a build folder has run its tests,
# ctest orders by the times it measured itself (Testing/Temporary/CTestCostData.txt).
# A test that runs for more than a few seconds belongs here.
set(VELMIRA_TEST_COSTS
  velmira_heap_programs_test 145
  velmira_bit_values_test 100
  velmira_refinement_test 94
  velmira_c_programs_test 93
  velmira_sound_bounds_test 66
  velmira_cell_sums_test 62
  velmira_stack_list_test 30
  velmira_loop_test 29
  velmira_heap_cells_test 26
  goto_programs_goto_check_test 25
  velmira_tables_test 16
  velmira_array_aliasing_test 14
  marlcc_deep_input_test 14
  util_simplify_expr_test 14
  velmira_c_semantics_test 13
  velmira_memory_programs_test 12
  velmira_bounds_test 12
  util_ieee_float_test 9
  goto_programs_goto_convert_side_effects_test 8
  dd_ops_test 7
  velmira_aliasing_test 7
  bplang_expr2bp_test 6
  velmira_fresh_cells_test 6
  goto_programs_fresh_allocations_test 6
  gamechecker_engines_test 4
  velmira_deep_input_test 4
  velmira_cli_test 3
  smvlang_expr2smv_test 3
)
