# Placeholder until the embedded database lands.
target_sources(tarvix_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/Stub.cpp)
