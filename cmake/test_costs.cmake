# How long the slowest tests ran, in seconds (one run of ctest under the
# sanitizers on two cores of a busy machine; only their order matters).
# velmira_tests gives each its COST, so that ctest starts them first: on two
# cores a long test started last would leave one core idle to the end. Once
# a build folder has run its tests, ctest orders by the times it measured
# itself (Testing/Temporary/CTestCostData.txt). A test that runs for more
# than a few seconds belongs here.
set(VELMIRA_TEST_COSTS
  velmira_gcc_differential_test 154
  velmira_counted_loops_test 134
  velmira_bit_values_test 104
  velmira_heap_programs_test 62
  util_ieee_float_test 62
  velmira_heap_lists_test 61
  velmira_sound_bounds_test 56
  velmira_refinement_test 50
  velmira_names_test 48
  velmira_c_semantics_test 44
  velmira_c_programs_test 42
  goto_programs_goto_check_test 41
  velmira_deep_input_test 27
  util_simplify_expr_test 25
  velmira_memory_programs_test 24
  velmira_loop_test 24
  velmira_cell_sums_test 20
  velmira_array_aliasing_test 18
  goto_programs_unroll_loops_test 17
  velmira_output_safety_test 15
  marlcc_deep_input_test 15
  velmira_bounds_test 12
  marlcc_marlcc_test 12
  velmira_tables_test 27
  velmira_written_strings_test 25
  velmira_aliasing_test 11
  goto_programs_goto_convert_side_effects_test 10
  ddpackage_random_test 10
  big_int_bigint_test 10
  velmira_cli_test 9
  velmira_memory_limit_test 7
  goto_programs_fresh_allocations_test 8
  velmira_fresh_cells_test 7
  ansi_c_c_typecheck_expr_test 7
  velmira_stack_list_test 6
  goto_programs_goto_convert_test 6
  velmira_constant_cells_test 5
  ansi_c_c_final_test 5
)
