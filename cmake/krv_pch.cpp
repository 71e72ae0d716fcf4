// The one object that owns the precompiled header; every other target reuses it.
