// The vertex stage of a full-screen pass: positions and the first texture
// coordinates pass through the fixed matrices.
void main()
{
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_Position = ftransform();
}
