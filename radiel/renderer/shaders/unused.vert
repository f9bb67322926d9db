// A vertex stage whose program is not written yet: it draws nothing.
void main()
{
    gl_Position = vec4(0.0, 0.0, 0.0, 1.0);
}
