// The translation unit that makes the precompiled header of its flavour (cmake/hek.cmake).
