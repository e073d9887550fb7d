// The program that compiles the test programs' precompiled header (cmake/NolPch.cmake); it is never run.
int main() {
    return 0;
}
