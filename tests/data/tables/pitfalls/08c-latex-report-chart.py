import sys
import matplotlib
matplotlib.use("pdf")
import matplotlib.pyplot as plt

months = ["jan", "feb", "mar", "apr", "maj", "jun", "jul", "aug", "sep", "okt", "nov", "dec"]
series = {"2024": [412, 388, 351, 290, 231, 160, 98, 142, 268, 331, 379, 405],
          "2025": [398, 371, 336, 275, 219, 151, 92, 136, 251, 316, 362, 390],
          "2026": [371, 352, 318, 262, 204, 140, 85, 127, 236, 298, 341, 366]}
fig, ax = plt.subplots(figsize=(6, 3.2))
for year, values in series.items():
    ax.plot(months, values, marker="o", markersize=3, label=year)
ax.set_ylabel("MWh")
ax.set_ylim(0, 450)
ax.legend(ncol=3, loc="upper center", frameon=False)
ax.grid(color="#e0e0e0")
fig.tight_layout()
fig.savefig(sys.argv[1])
