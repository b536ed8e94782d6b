# The program body and window application; the program run from a copied
# folder needs the program, its plug-ins and its data made first.
target_link_libraries(${KX_TEST_TARGET} PRIVATE tarvo_app)
add_dependencies(${KX_TEST_TARGET} tarvo_release)
# The copied program's runs take seconds: one process each.
set(KX_TEST_GROUP_SIZE 1)
set(KX_TEST_COST 50)
