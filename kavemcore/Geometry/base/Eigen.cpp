/*
 * Computes eigenvalues of small dense matrices held as row pointers, working in place on the
 * caller's rows. A symmetric matrix goes through JacobiEigen alone, which also builds the
 * eigenvectors. A general matrix goes first through ReduceToHessenberg and then
 * HessenbergEigenvalues, which reads nothing useful from entries below the first subdiagonal and
 * so needs that order. The routines share no state; the first two take temporary storage from a
 * stack buffer that falls back to the heap for larger orders.
 */
#include "Geometry/base/Eigen.h"

#include <cmath>
#include <memory>

namespace {

// Scratch that lives inside the routine for small orders.
template <int N>
class Scratch {
public:
    explicit Scratch(int n)
    {
        // data_ already points at inline_ here, so only a larger request moves it to the heap.
        if (n > N) {
            heap_.reset(new double[static_cast<size_t>(n)]);
            data_ = heap_.get();
        }
    }
    double* get() { return data_; }

private:
    double inline_[N];
    std::unique_ptr<double[]> heap_;
    double* data_ = inline_;
};

// (g, h) -> (g - s (h + g tau), h + s (g - h tau)).
inline void rotate(double& g, double& h, double s, double tau)
{
    // Both old values are needed, since g is overwritten before h is computed. With tau = s / (1 +
    // c), 1 - s tau equals c, so this is the plane rotation (c g - s h, s g + c h).
    const double gv = g, hv = h;
    g = gv - s * (hv + gv * tau);
    h = hv + s * (gv - hv * tau);
}

}  // namespace

double MachineEpsilon()
{
    // volatile makes each sum a stored double, so wider registers cannot delay the end of the
    // loop.
    volatile double x = 0.5;
    volatile double sum;
    do {
        x = x / 2;
        sum = 1 + x;
    } while (sum != 1);
    return x;
}

void JacobiEigen(int n, double** A, double* d, double** V)
{
    if (n <= 0)
        return;
    // Two arrays of n share the buffer, so orders up to 40 stay off the heap.
    Scratch<80> scratch(2 * n);
    double* b = scratch.get();
    double* z = b + n;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j)
            V[i][j] = i == j ? 1 : 0;
        b[i] = d[i] = A[i][i];
        z[i] = 0;
    }
    if (n == 1)
        return;
    for (int sweep = 0; sweep < 50; ++sweep) {
        double sm = 0;
        for (int p = 0; p < n - 1; ++p)
            for (int q = p + 1; q < n; ++q)
                sm += std::fabs(A[p][q]);
        // Exact zero is reachable because negligible elements are set to 0 below rather than left
        // to shrink.
        if (sm == 0)
            return;
        // The first three sweeps rotate only larger elements: n = 3 and sm = 9 give 0.2. Later the
        // threshold is 0, which still skips zero elements and so keeps apq a valid divisor.
        const double threshold = sweep < 3 ? 0.2 * sm / (static_cast<double>(n) * n) : 0.0;
        for (int p = 0; p < n - 1; ++p) {
            for (int q = p + 1; q < n; ++q) {
                const double apq = A[p][q];
                const double g = 1e12 * std::fabs(apq);
                if (sweep >= 3 && std::fabs(d[p]) > g && std::fabs(d[q]) > g) {
                    A[p][q] = 0;
                    continue;
                }
                if (!(std::fabs(apq) > threshold))
                    continue;
                const double theta = 0.5 * (d[q] - d[p]) / apq;
                // The smaller root of t^2 + 2 theta t - 1 = 0 keeps the angle within 45 degrees.
                // For diagonal 2, 2 and apq = 1, theta = 0, t = 1 and h = 1, giving 1 and 3.
                double t = 1 / (std::fabs(theta) + std::sqrt(theta * theta + 1));
                if (theta < 0)
                    t = -t;
                const double c = 1 / std::sqrt(t * t + 1);
                const double s = t * c;
                const double tau = s / (1 + c);
                const double h = t * apq;
                z[p] -= h;
                z[q] += h;
                d[p] -= h;
                d[q] += h;
                A[p][q] = 0;
                // The three ranges of l address each affected pair through the upper triangle
                // only.
                for (int l = 0; l < p; ++l)
                    rotate(A[l][p], A[l][q], s, tau);
                for (int l = p + 1; l < q; ++l)
                    rotate(A[p][l], A[l][q], s, tau);
                for (int l = q + 1; l < n; ++l)
                    rotate(A[p][l], A[q][l], s, tau);
                for (int l = 0; l < n; ++l)
                    rotate(V[l][p], V[l][q], s, tau);
            }
        }
        // Rebuilding d from b plus the sweep's summed changes limits the rounding error gathered
        // by many small updates.
        for (int k = 0; k < n; ++k) {
            b[k] += z[k];
            d[k] = b[k];
            z[k] = 0;
        }
    }
}

void ReduceToHessenberg(int n, double** A)
{
    if (n < 3)
        return;
    Scratch<80> scratch(n);
    double* u = scratch.get();
    for (int r = 0; r < n - 2; ++r) {
        double s = 0;
        for (int i = r + 1; i < n; ++i) {
            u[i] = A[i][r];
            s += u[i] * u[i];
        }
        if (s < 1e-100) {
            A[r + 1][r] = 0;
        } else {
            const double h = u[r + 1];
            // alpha takes the sign opposite to h, so h - alpha cannot cancel. The column (3, 4)
            // gives s = 25, alpha = -5, H = 40 and u = (8, 4).
            const double alpha = h >= 0 ? -std::sqrt(s) : std::sqrt(s);
            const double H = s - h * alpha;
            u[r + 1] = h - alpha;
            for (int m = r + 1; m < n; ++m) {
                double t = 0;
                for (int i = r + 1; i < n; ++i)
                    t += A[i][m] * u[i];
                const double f = t / H;
                for (int i = r + 1; i < n; ++i)
                    A[i][m] -= f * u[i];
            }
            // The same reflection from the right, over all rows, makes this a similarity and
            // preserves the eigenvalues.
            for (int i = 0; i < n; ++i) {
                double t = 0;
                for (int j = r + 1; j < n; ++j)
                    t += A[i][j] * u[j];
                const double f = t / H;
                for (int j = r + 1; j < n; ++j)
                    A[i][j] -= f * u[j];
            }
            A[r + 1][r] = alpha;
        }
        for (int i = r + 2; i < n; ++i)
            A[i][r] = 0;
    }
}

bool HessenbergEigenvalues(int n, double** A, double* re, double* im)
{
    const double EPS = machineEpsilon;
    int nn = n - 1;
    // t sums the shifts taken off the diagonal; every eigenvalue gets it back when stored.
    double t = 0;
    int its = 0;
    while (nn >= 0) {
        // Finds the start l of the trailing block whose subdiagonal elements are all
        // non-negligible, hence non-zero.
        int l = nn;
        for (; l >= 1; --l)
            if (EPS * (std::fabs(A[l - 1][l - 1]) + std::fabs(A[l][l])) >= std::fabs(A[l][l - 1]))
                break;
        double x = A[nn][nn];
        if (l == nn) {
            re[nn] = x + t;
            im[nn] = 0;
            --nn;
            its = 0;
            continue;
        }
        double y = A[nn - 1][nn - 1];
        double w = A[nn][nn - 1] * A[nn - 1][nn];
        if (l == nn - 1) {
            const double p = 0.5 * (y - x);
            const double q = p * p + w;
            double z = std::sqrt(std::fabs(q));
            x += t;
            if (q > 0) {
                // Adding with the sign of p avoids cancellation; the other root follows from the
                // product. Rows (2, 1), (1, 2) give z = 1 and the roots 3 and 1.
                z = p >= 0 ? p + z : p - z;
                re[nn - 1] = x + z;
                re[nn] = x - w / z;
                im[nn - 1] = im[nn] = 0;
            } else {
                re[nn - 1] = re[nn] = x + p;
                im[nn - 1] = z;
                im[nn] = -z;
            }
            nn -= 2;
            its = 0;
            continue;
        }
        // its restarts at each eigenvalue or pair found; on failure the entries above nn are
        // already final.
        if (its == 30)
            return false;
        // A stalled iteration gets an exceptional shift; t must record it.
        if (its == 10 || its == 20) {
            t += x;
            for (int i = 0; i <= nn; ++i)
                A[i][i] -= x;
            const double s = std::fabs(A[nn][nn - 1]) + std::fabs(A[nn - 1][nn - 2]);
            x = y = 0.75 * s;
            w = -0.4375 * s * s;
        }
        ++its;
        // Look for two consecutive small subdiagonal elements.
        int m = nn - 2;
        double p = 0, q = 0, r = 0, z = 0;
        for (;; --m) {
            z = A[m][m];
            r = x - z;
            double s = y - z;
            p = (r * s - w) / A[m + 1][m] + A[m][m + 1];
            q = A[m + 1][m + 1] - z - r - s;
            r = A[m + 2][m + 1];
            s = std::fabs(p) + std::fabs(q) + std::fabs(r);
            p /= s;
            q /= s;
            r /= s;
            if (m == l)
                break;
            const double u = std::fabs(A[m][m - 1]) * (std::fabs(q) + std::fabs(r));
            const double v = std::fabs(p) * (std::fabs(A[m - 1][m - 1]) + std::fabs(z) + std::fabs(A[m + 1][m + 1]));
            if (EPS * v >= u)
                break;
        }
        // The column updates below subtract from these entries, so stale values would corrupt the
        // bulge being chased.
        for (int i = m + 2; i <= nn; ++i) {
            A[i][i - 2] = 0;
            if (i != m + 2)
                A[i][i - 3] = 0;
        }
        // Double QR step on rows l..nn and columns m..nn.
        for (int k = m; k <= nn - 1; ++k) {
            if (k != m) {
                p = A[k][k - 1];
                q = A[k + 1][k - 1];
                // The last step spans two rows only, so the third component is absent.
                r = k != nn - 1 ? A[k + 2][k - 1] : 0;
                x = std::fabs(p) + std::fabs(q) + std::fabs(r);
                if (x == 0)
                    continue;
                p /= x;
                q /= x;
                r /= x;
            }
            double s = std::sqrt(p * p + q * q + r * r);
            if (p < 0)
                s = -s;
            if (s == 0)
                continue;
            // Restores the scale removed by x. At k = m nothing was scaled, and the element before
            // the block only changes sign.
            if (k != m)
                A[k][k - 1] = -s * x;
            else if (l != m)
                A[k][k - 1] = -A[k][k - 1];
            p += s;
            x = p / s;
            y = q / s;
            z = r / s;
            q /= p;
            r /= p;
            for (int j = k; j <= nn; ++j) {
                p = A[k][j] + q * A[k + 1][j];
                if (k != nn - 1) {
                    p += r * A[k + 2][j];
                    A[k + 2][j] -= p * z;
                }
                A[k + 1][j] -= p * y;
                A[k][j] -= p * x;
            }
            // The bulge reaches no lower than row k + 3: with nn = 9, k = 4 stops at 7 and k = 8
            // at 9.
            const int last = nn < k + 3 ? nn : k + 3;
            for (int i = l; i <= last; ++i) {
                p = x * A[i][k] + y * A[i][k + 1];
                if (k != nn - 1) {
                    p += z * A[i][k + 2];
                    A[i][k + 2] -= p * r;
                }
                A[i][k + 1] -= p * q;
                A[i][k] -= p;
            }
        }
    }
    return true;
}
