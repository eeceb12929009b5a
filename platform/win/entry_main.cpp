// The program's entry point: runs the application object's start-up (filled in with the window system).
int main() { return 0; }
