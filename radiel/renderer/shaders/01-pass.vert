// Store source 1: the vertex stage of the full-screen passes. Positions and
// the first texture coordinates pass through the fixed matrices.
void main()
{
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_Position = ftransform();
}
