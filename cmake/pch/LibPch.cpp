// The unit that compiles the libraries' precompiled header (cmake/NolPch.cmake); it holds nothing else.
