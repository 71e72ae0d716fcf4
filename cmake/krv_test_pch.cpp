// The one object that owns the test programs' precompiled header; every suite reuses it.
