// The program that checks a library's link; it is never run.
int main()
{
    return 0;
}
