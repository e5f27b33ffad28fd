# The fixtures compress and encode their embedded textures (and a gzip bomb) as the asset
# generator does.
target_link_libraries(${MIVO_TEST_TARGET} PRIVATE mivo_asset_common)
