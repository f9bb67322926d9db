// The vertex stage of the streak-add pass: a full-screen quad through the
// fixed matrices.
void main()
{
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_Position = ftransform();
}
