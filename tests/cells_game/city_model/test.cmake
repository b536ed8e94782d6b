target_link_libraries(${KX_TEST_TARGET} PRIVATE kx_city_map_data)
