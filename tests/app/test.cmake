# The program body and window application; the program run from a copied
# folder needs the program, its plug-ins and its data made first.
target_link_libraries(${KX_TEST_TARGET} PRIVATE tarvo_app)
add_dependencies(${KX_TEST_TARGET} tarvo_release)
