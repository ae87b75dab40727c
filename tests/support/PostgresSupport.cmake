# SPDX-License-Identifier: GPL-3.0-or-later
# A PostgreSQL server of the tests' and the benchmarks' own, and a relay that can lose an answer.
find_package(Qt6 REQUIRED COMPONENTS Network Sql)
add_library(postgres_support STATIC
    ${CMAKE_CURRENT_LIST_DIR}/PostgresServer.h ${CMAKE_CURRENT_LIST_DIR}/PostgresServer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DroppingRelay.h ${CMAKE_CURRENT_LIST_DIR}/DroppingRelay.cpp
)
target_include_directories(postgres_support PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(postgres_support PUBLIC Qt6::Core Qt6::Sql Qt6::Network)
paltsekhod_target_defaults(postgres_support ALLOW_ASCII_CASTS)
